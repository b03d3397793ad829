// The art formats the engine knows, each described once: its name, the extensions its files
// carry, the first bytes that give it away, the SAUCE types that name it, its reader, and the
// desktop's media types for it. Telling a file's format (ArtReader.cpp) and the packaging's
// media-type list (tools/desktop-types) both walk this one table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "art/Canvas.h"
#include "art/Sauce.h"

enum class ArtFormat {
  Unknown,
  Ansi,        // ANSI escape sequences in code page 437 text (.ANS, .ASC, .NFO, .DIZ, ...)
  XBin,        // .XB
  Bin,         // .BIN: raw glyph/attribute pairs
  ArtWorx,     // .ADF
  IceDraw,     // .IDF
  TundraDraw,  // .TND
  PcBoard,     // .PCB: @X colour codes
  Avatar,      // .AVT: Avatar/0
  RipScrip,    // .RIP: vector graphics in text commands, known only to be left out
};

// A format's reader: the bytes up to sauce.ContentEnd into the canvas; false with a one-line
// reason for the listing.
using ArtReadFunction = bool (*)(const uint8_t* data, size_t size, const SauceRecord& sauce,
                                 ArtCanvas& canvas, std::string& reason);

// A SAUCE data type and file type that name a format (FileType kAnyFileType: every file type of
// that data type). A generic match is what many drawing tools write into every record (ASCII,
// ANSI): a file name that says a format of its own is the better word then.
constexpr int kAnyFileType = -1;
struct SauceMatch {
  uint8_t DataType = 0;
  int FileType = kAnyFileType;
  bool Generic = false;
};

// A media type the desktop opens the viewer for. Globs are lower-case extensions this type
// claims (an extension other types hold already is left out, or given a low weight when the
// name alone is all there is); Comment empty: a type the system's database defines, only
// offered. WithMagic: the format's first bytes are announced as its signature.
struct DesktopType {
  std::string_view Mime;
  std::string_view Comment;
  std::span<const std::string_view> Globs;
  int GlobWeight = 0;  // 0: the database's default
  bool WithMagic = false;
};

struct ArtFormatRecord {
  ArtFormat Id = ArtFormat::Unknown;
  std::string_view Name{};
  std::span<const std::string_view> Extensions{};  // upper case, without the dot
  std::span<const std::string_view> Magics{};      // bytes every file of the format begins with
  std::span<const SauceMatch> Sauce{};
  ArtReadFunction Read = nullptr;  // nullptr: a format known only to be left out (Refusal)
  bool Text = false;  // text with codes in it: its desktop types are kinds of text/plain
  std::span<const DesktopType> DesktopTypes{};
  std::string_view Refusal{};  // the listing's line for a format that is not shown
};

// Every format, in the order the table walks them when a signature or a name is looked up.
std::span<const ArtFormatRecord> ArtFormats();
// The record of a format; nullptr for Unknown.
const ArtFormatRecord* FindArtFormat(ArtFormat id);
