// glyphsheet: the window's glyph check (tests/scripts/WindowGlyphs.sh). It writes a collection
// piece that shows the glyphs in every attribute, and compares a picture of the viewer showing
// it with a reference drawn from the font file and the Dac levels alone (tests/support/
// VgaReference.h), never through the program's own drawing.
//
//   glyphsheet piece FILE
//       The piece: 64 lines of 64 cells in iCE colours (bit 7 a bright background), the
//       attribute of line L's quarter Q being 4L + Q, the glyphs running through the 250 that
//       the viewer's ANSI interpreter draws as glyphs: all but 07h, 08h, 0Ah, 0Ch and 0Dh, which
//       it carries out, and 1Ah, which ends a file. Its description, the viewer's title, is
//       0Ch alone, which the title's writer draws (it carries out only 07h, 08h, 0Ah and 0Dh).
//   glyphsheet compare PICTURE FIRST [X,Y]
//       Compares the viewer's window (screen rows 9 to 24 of a 720x400 text display whose top
//       left dot is at X,Y in the picture, default 0,0) with the reference of the piece's lines
//       FIRST (1-based) to FIRST + 15, their last 16 columns blank on black, and the title's
//       cell (row 8, column 40: 0Ch in white on black) with the same reference. Prints the number
//       of differing dots (and the first few); exit status 0 when there are none, 1 when there
//       are, 2 for bad arguments or files.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "picturefile/PngReader.h"
#include "tests/support/VgaReference.h"

namespace {

constexpr int kLines = 64, kCells = 64, kWindowRows = 16, kWindowTop = 8;  // 0-based row

// The glyphs in the piece's order: ESC comes before the space, so that the interpreter, which
// draws an ESC followed by anything but '[' or a control, draws it.
std::vector<uint8_t> Glyphs() {
  std::vector<uint8_t> glyphs;
  for (int g = 0; g < 256; ++g) {
    if (g == 0x07 || g == 0x08 || g == 0x0A || g == 0x0C || g == 0x0D || g == 0x1A) continue;
    if (g == 0x1B) continue;
    if (g == 0x20) glyphs.push_back(0x1B);
    glyphs.push_back(static_cast<uint8_t>(g));
  }
  return glyphs;
}

uint8_t GlyphAt(int line, int column) {
  static const std::vector<uint8_t> glyphs = Glyphs();
  return glyphs[static_cast<size_t>(line * kCells + column) % glyphs.size()];
}

uint8_t AttributeAt(int line, int column) {
  return static_cast<uint8_t>(line * 4 + column / 16);
}

// The SGR sequence of an attribute: ANSI numbers its colours red, green, blue from bit 0, the
// VGA blue, green, red.
std::string Sgr(uint8_t attribute) {
  auto ansi = [](int v) { return ((v & 1) << 2) | (v & 2) | ((v & 4) >> 2); };
  char sgr[32];
  std::snprintf(sgr, sizeof sgr, "\x1b[0;%s%s3%d;4%dm", attribute & 0x08 ? "1;" : "",
                attribute & 0x80 ? "5;" : "", ansi(attribute & 7), ansi((attribute >> 4) & 7));
  return sgr;
}

int WritePiece(const char* path) {
  std::string text = "@@DESCRIPT \"\x0C\" lumivox:ice-colours\r\n";
  for (int line = 0; line < kLines; ++line) {
    for (int column = 0; column < kCells; ++column) {
      if (column % 16 == 0) text += Sgr(AttributeAt(line, column));
      text += static_cast<char>(GlyphAt(line, column));
    }
    text += "\x1b[0m\r\n";
  }
  std::ofstream out(path, std::ios::binary);
  out << text;
  return out.good() ? 0 : 2;
}

int Compare(const char* path, int first, int originX, int originY) {
  ReferenceFont font;
  const char* reason = "";
  if (!LoadReferenceFont(font, reason)) {
    std::fprintf(stderr, "glyphsheet: %s\n", reason);
    return 2;
  }
  PngPicture picture;
  if (!ReadPngFile(path, picture) || originX < 0 || originY < 0 || originX + 720 > picture.Width ||
      originY + 400 > picture.Height) {
    std::fprintf(stderr, "glyphsheet: %s is no picture holding the display at %d,%d\n", path,
                 originX, originY);
    return 2;
  }
  if (first < 1 || first + kWindowRows - 1 > kLines) return 2;
  std::vector<uint8_t> cells(80 * kWindowRows * 2);
  for (int row = 0; row < kWindowRows; ++row) {
    for (int column = 0; column < 80; ++column) {
      const int line = first - 1 + row;
      uint8_t* cell = &cells[(row * 80 + column) * 2];
      cell[0] = column < kCells ? GlyphAt(line, column) : ' ';
      cell[1] = column < kCells ? AttributeAt(line, column) : 0x07;
    }
  }
  // The title's cell, its reference drawn alike below the window's.
  const uint8_t title[2] = {0x0C, 0x0F};
  cells.insert(cells.end(), title, title + 2);
  std::vector<uint32_t> reference(720 * 16 * (kWindowRows + 1));
  DrawReferenceCells(font, cells.data(), 80, kWindowRows, true, true, reference.data(), 720);
  DrawReferenceCells(font, title, 1, 1, true, true, &reference[720 * 16 * kWindowRows], 720);
  long differing = 0;
  // Screen cells from a row and column on against the reference's from a row on.
  auto compare = [&](int top, int left, int rows, int columns, int referenceRow) {
    for (int y = 0; y < 16 * rows; ++y) {
      for (int x = 0; x < 9 * columns; ++x) {
        const uint32_t got = picture.At(originX + left * 9 + x, originY + top * 16 + y) & 0xFFFFFF;
        const uint32_t want = reference[static_cast<size_t>(referenceRow * 16 + y) * 720 + x];
        if (got != want && ++differing <= 5) {
          const uint8_t* cell = &cells[((referenceRow + y / 16) * 80 + x / 9) * 2];
          std::printf("dot %d,%d of glyph %02X attribute %02X: %06X, the VGA's %06X\n", x % 9,
                      y % 16, cell[0], cell[1], got, want);
        }
      }
    }
  };
  compare(kWindowTop, 0, kWindowRows, 80, 0);
  compare(kWindowTop - 1, 39, 1, 1, kWindowRows);
  std::printf("%ld differing dots\n", differing);
  return differing == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "piece") == 0) return WritePiece(argv[2]);
  if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "compare") == 0) {
    int x = 0, y = 0;
    if (argc == 5 && std::sscanf(argv[4], "%d,%d", &x, &y) != 2) return 2;
    return Compare(argv[2], std::atoi(argv[3]), x, y);
  }
  std::fprintf(stderr, "usage: glyphsheet piece FILE | glyphsheet compare PICTURE FIRST [X,Y]\n");
  return 2;
}
