// BIN: glyph and attribute pairs and nothing else, as text memory holds them. The width comes
// from the SAUCE record (a BinaryText record's file type is half the width; a character record
// may give it in TInfo1), else 160, the width the format is usually drawn at.
#include <algorithm>

#include "art/ArtReader.h"
#include "art/CellWriter.h"

namespace {

constexpr uint8_t kSauceCharacter = 1, kSauceBinaryText = 5;
constexpr int kBinDefaultWidth = 160;

int BinWidth(const SauceRecord& sauce) {
  if (!sauce.Present) return kBinDefaultWidth;
  if (sauce.DataType == kSauceBinaryText && sauce.FileType > 0) return sauce.FileType * 2;
  if (sauce.DataType == kSauceCharacter && sauce.TInfo1 > 0) return sauce.TInfo1;
  return kBinDefaultWidth;
}

}  // namespace

bool ReadBinArt(const uint8_t* data, size_t size, const SauceRecord& sauce, ArtCanvas& canvas,
                std::string& reason) {
  size_t length = sauce.Present ? std::min(size, sauce.ContentEnd) : size;
  const int width = BinWidth(sauce);
  if (width > kArtMaxColumns) {
    reason = "BIN " + std::to_string(width) + " columns wide, more than the " +
             std::to_string(kArtMaxColumns) + " a canvas holds";
    return false;
  }
  // Some tools wrote the end-of-file mark twice: a part row of nothing but Ctrl-Z is no art.
  const size_t rowBytes = static_cast<size_t>(width) * 2;
  size_t partRow = length % rowBytes;
  if (partRow > 0 &&
      std::all_of(data + length - partRow, data + length, [](uint8_t b) { return b == 0x1a; })) {
    length -= partRow;
  }
  if (length < 2) {
    reason = "BIN without a cell";
    return false;
  }
  CellWriter out(canvas, width);
  canvas.IceColours = sauce.IceColours();
  for (size_t i = 0; i + 1 < length; i += 2) {
    if (!out.Put(data[i], data[i + 1])) break;
  }
  if (out.Cut) canvas.Notes.push_back(RowLimitNote("BIN", out));
  if (length % 2) canvas.Notes.push_back("BIN: a last odd byte left out");
  return true;
}
