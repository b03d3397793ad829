// Art into a collection: a list of source entries (a name and a way to read its bytes; a
// folder's files, later an archive's members) becomes the collection's art files. Every entry
// goes through the art engine (ReadArtFile) and the reflow; pieces wider than the viewer's 80
// columns are split into 80-column parts from left to right, and pieces taller than its 5000
// lines, or whose lines would not fit the heap beside the catalogue's descriptions, into parts
// from top to bottom; parts are titled "Title (1/3)".
//
// Memory: one entry's bytes and canvas at a time; what is kept between entries is a line
// length per row, and the reflowed lines themselves only up to a fixed total (pieces beyond it
// are read and reflowed again when their files are written).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/collection/PackEntry.h"
#include "tools/collection/Reflow.h"

// The data files every collection holds beside its art (pictures, music, sound drivers).
inline const std::vector<std::string>& CollectionDataFiles() {
  static const std::vector<std::string> names = {"Vok.vkp",      "Vok2.vkp",     "Vok.VKM",
                                                 "Vokgus.drv",   "vokpas16.drv", "VokSb16.drv",
                                                 "VokSBPRO.Drv", "voksb10.drv"};
  return names;
}

// The viewer's memory, as its catalogue and line store take it.
constexpr uint32_t kViewerHeap = 96000;
constexpr int kViewerLines = 5000;
constexpr int kCatalogueEntries = 1000;
constexpr size_t kMenuDescription = 28;
inline uint32_t HeapCost(size_t length) {  // a copy of a string of that length
  return static_cast<uint32_t>((length + 1 + 7) / 8 * 8);
}

struct LostCellAt {
  int Row = 0, Column = 0;  // within the part, 0-based
  LossKind Kind = LossKind::TooLong;
};

// The markers a piece's files carry (docs/collection-files.md): what the viewer must do for
// them to show every cell as the art engine reads it.
struct FileMarks {
  bool FullRows = false;
  bool Column80 = false;
  bool ControlGlyphs = false;
  bool EightDots = false;
  bool OwnPalette = false;
  bool OwnFont = false;
  bool Any() const {
    return FullRows || Column80 || ControlGlyphs || EightDots || OwnPalette || OwnFont;
  }
};

// The marks for the listing: "full rows, column 80, own palette", or empty.
std::string MarksSaid(const FileMarks& marks);

struct PartFile {
  std::string FileName;
  std::string Description;
  int FirstColumn = 0, FirstRow = 0, Rows = 0;  // where in the canvas it lies
  std::vector<LostCellAt> Lost;
};

struct PieceReport {
  std::string Source;       // the entry's name
  std::string Description;  // the piece's own, before any part number (code page 437)
  bool Converted = false;
  std::string LeftOut;     // why not, when not converted
  bool OwnHeader = false;  // copied as it was: it already is a collection file
  bool Ice = false;
  FileMarks Marks;
  bool Renamed = false;       // its file name is not the source's
  std::string Renaming;       // why ("its name is a data file's", ...), for the listing
  bool FolderInName = false;  // its folder put in front of its name (another has that name)
  std::string Tag;            // the end of Description that tells it from pieces titled alike
  int Width = 0, Height = 0;
  int WideParts = 1, TallParts = 1;  // the splits; parts in all is their product
  std::string SplitReason;
  int Column80 = 0, Unwritable = 0, TooLongRows = 0, TooLongCells = 0;
  std::vector<std::string> Notes;  // what the engine noticed
  std::vector<PartFile> Parts;
};

struct ConversionReport {
  std::vector<PieceReport> Pieces;
  int Files = 0;
};

using ConversionWrite =
    std::function<bool(const std::string& name, const std::string& bytes, std::string& error)>;
// Told of each entry read (done of total; every entry is read twice: measured, then written).
using ConversionProgress = std::function<void(size_t done, size_t total, const std::string& name)>;

// The longest file name the collection's file systems take.
constexpr size_t kLongestFileName = 255;

// Converts the entries in their order. Each finished file is handed to write (name, bytes);
// false from it stops the conversion with its error. reserved: names the collection holds
// already (its data files), never given to art (matched regardless of letter case). Pieces
// titled alike get titles that tell them apart (the folder in front, the file name or a
// number after).
bool ConvertArt(const std::vector<PackEntry>& entries, const std::vector<std::string>& reserved,
                const ConversionWrite& write, ConversionReport& report, std::string& error,
                const ConversionProgress& progress = {});

// The menu's form of a text: double quotes made single, control characters blanks, blanks
// trimmed, at most `width` characters.
std::string MenuDescription(const std::string& text, size_t width = kMenuDescription);
// The header line (without its line end).
std::string HeaderLine(const std::string& description, bool ice, const FileMarks& marks = {});
// The data part after a file's lines (empty when the piece has neither): a Ctrl-Z, the blocks
// of the palette (16 colours of 6-bit red, green, blue) and of the font (16-row glyphs, 256 or
// 512 of them), and the footer that finds them from the file's end.
std::string PieceDataPart(const std::vector<uint8_t>& palette, const std::vector<uint8_t>& font);
