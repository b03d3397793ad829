// A SAUCE record's letter spacing and font name applied to the canvas its piece was read into.
#include "art/SauceLook.h"

#include "art/SauceFonts.h"

int SauceDotsPerCell(const SauceRecord& sauce) {
  if (!sauce.Present || (sauce.DataType != 1 && sauce.DataType != 5)) return 0;
  switch ((sauce.Flags >> 1) & 3) {
    case 1:
      return 8;
    case 2:
      return 9;
    default:  // 00: no preference, 11: not defined
      return 0;
  }
}

void ApplySauceLook(const SauceRecord& sauce, ArtCanvas& canvas) {
  // A format that fixes its cell width (XBin, ADF) has set it already.
  if (canvas.DotsPerCell == 0) canvas.DotsPerCell = SauceDotsPerCell(sauce);
  // A font the file brings (XBin, ADF, IDF) is the one it was drawn in, whatever the name.
  if (!sauce.Present || !canvas.Font.empty()) return;
  PieceFont font;
  std::string note;
  if (MakeSauceFont(sauce.FontName, font, note) == SauceFontKind::Made) {
    canvas.Font = std::move(font.Rows);
    canvas.FontHeight = font.Height;
  }
  if (!note.empty()) canvas.Notes.push_back(note);
}
