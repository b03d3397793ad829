// Reading a file into a piece of art for drawing: a Lumivox collection's description header is
// taken off the front and kept as the title, the rest goes through the art engine.
#pragma once

#include <cstddef>
#include <string>

#include "art/ArtReader.h"

struct SourcePiece {
  ArtPiece Art;
  // Code page 437: the SAUCE title, else the collection's description, else the file's name
  // without its extension.
  std::string Title;
  // The bytes the engine read (the file without a collection header), where asked for.
  std::string Bytes;
};

// Larger files are refused before they are read.
constexpr size_t kLargestArtFile = size_t{256} << 20;

// False with a one-line reason when the file cannot be read or holds no art the engine reads.
bool ReadSourcePiece(const std::string& path, SourcePiece& piece, std::string& error,
                     bool keepBytes = false);
// A collection's description header (the catalogue's rule: a first line holding "@@DESCRIPT"
// in any case and a double quote, the description between the quotes after it): its text,
// whether it carries the viewer's iCE marker (the word "lumivox:ice-colours" after the closing
// quote: bit 7 is a bright background), and where the art after the line begins; false when
// the first line is no such header.
struct CollectionHeaderLine {
  std::string Description;
  bool IceColours = false;
  size_t BodyStart = 0;
};
bool ReadCollectionHeader(const std::string& bytes, CollectionHeaderLine& header);
// A file name (UTF-8) in code page 437, '?' for what it lacks.
std::string NameInCp437(const std::string& utf8);
