// A contact sheet of a folder of art: a thumbnail of each piece's first screen with its title
// under it, in rows of a chosen number of thumbnails, on black.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/lumivox-render/ArtPicture.h"
#include "tools/lumivox-render/ArtSource.h"

struct SheetOptions {
  int Columns = 4;       // thumbnails a row
  int ThumbWidth = 160;  // dots
  bool Aspect = false;   // thumbnails at 4:3, as the window shows the screen
  int DotsPerCell = 9;
  int64_t MaxDots = 100000;
  bool Optimize = false;  // the smallest file, at many times the time (PngCompression)
};

// The layout: a gap around and between the thumbnails, each with its title line (the VGA font's
// 8x16 glyphs) below it.
constexpr int kSheetGap = 8, kTitleGap = 4, kTitleHeight = 16;

int ThumbHeight(const SheetOptions& options);
// Where thumbnail i stands, and the sheet's size for count pieces.
void ThumbPlace(const SheetOptions& options, int i, int& x, int& y);
void SheetSize(const SheetOptions& options, int count, int64_t& width, int64_t& height);

// The sheet is composed in memory, 4 bytes a dot: larger sheets are refused (64 Mi dots, 256 MB).
constexpr int64_t kMaxSheetDots = int64_t{1} << 26;
// False, with the reason, when the sheet for count pieces is over either cap.
bool CheckSheetSize(const SheetOptions& options, int count, std::string& error);

struct SheetEntry {
  std::string Title;            // code page 437
  std::vector<uint32_t> Thumb;  // ThumbWidth x ThumbHeight, 0x00RRGGBB
};

// The first screen of a piece (80 columns, 400 lines of its font's rows), drawn as the window
// does and reduced to the thumbnail's size by averaging.
bool MakeSheetEntry(const SourcePiece& piece, const SheetOptions& options, SheetEntry& entry,
                    std::string& error);
// A sheet being composed: each thumbnail goes to its place as soon as it is drawn, so that the
// sheet's own memory is all the thumbnails take.
struct ContactSheet {
  SheetOptions Options;
  int Width = 0, Height = 0;  // for every place
  std::vector<uint32_t> Dots;
  std::vector<std::string> Titles;
  std::vector<char> Placed;
};

// A sheet of places for count pieces; false, with the reason, when it is over a cap.
bool StartContactSheet(const SheetOptions& options, int count, ContactSheet& sheet,
                       std::string& error);
// Thumbnail i at its place (threads may place different ones at once); the entry's memory goes.
void PlaceSheetEntry(ContactSheet& sheet, int i, SheetEntry&& entry);
// The places filled, moved up in order over the empty ones, with their titles, as a PNG (indexed
// where it has at most 256 colours); false, with the reason, when none was filled.
bool WriteContactSheet(ContactSheet& sheet, std::FILE* file, std::string& error);

// The files of a folder that may be art, by name: not hidden, not a collection's pictures, music
// or drivers, not folders; sorted.
std::vector<std::string> SheetFiles(const std::string& folder, std::string& error);
