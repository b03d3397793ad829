// Running ansilove, reading its PNG, and holding its cells against the engine's.
#include "tools/ansilove-cells/AnsiloveCells.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "art/ArtPalette.h"
#include "art/ColourReduction.h"
#include "picturefile/PngReader.h"
#include "picturefile/PngWriter.h"

// Runs ansilove as a child process and holds the PNG it draws against an ArtCanvas.
// LearnAnsiloveGlyphs has to fill an AnsiloveGlyphs first, since both comparisons and
// WriteCanvasPicture draw from it. CompareWithAnsilove judges 8x16 cells by exact colour, then by
// shape, while CompareDotsWithAnsilove allows for a canvas's own font, palette and colour
// rounding. Their false return means no comparison could be made; differing cells are reported in
// the result. Working files stay in workDir under repeating names, so runs at the same time need
// separate directories.
extern char** environ;

namespace {

constexpr int kCellWidth = 8, kCellHeight = 16;

// The colours a cell of the canvas shows: foreground, background.
void CellColours(const ArtCell& cell, bool ice, const AnsiloveGlyphs& g, uint32_t& fg,
                 uint32_t& bg) {
  fg = g.Palette[cell.Attribute & 0x0F];
  // Without iCE colours bit 7 is masked off: attribute 0x9F has background 9 with them and 1
  // without.
  bg = g.Palette[ice ? cell.Attribute >> 4 : (cell.Attribute >> 4) & 7];
}

// Declared ahead because OutsidePalette needs it before its definition.
int PaletteIndex(const AnsiloveGlyphs& g, uint32_t colour);

// A cell that ansilove draws in colours outside the VGA palette (PabloDraw's 24-bit colour
// sequences) can only be compared by its glyph's shape: the canvas holds the palette colours
// the file gives beside them.
bool ShapeMatches(const PngPicture& p, int cx, int cy, const ArtCell& cell,
                  const AnsiloveGlyphs& g) {
  // The top-left pixel stands for whichever state the glyph's top-left dot has, so no colour needs
  // to be known.
  const uint32_t first = p.At(cx * kCellWidth, cy * kCellHeight);
  const bool firstDot = (g.Rows[cell.Glyph][0] & 0x80) != 0;
  for (int y = 0; y < kCellHeight; ++y) {
    for (int x = 0; x < kCellWidth; ++x) {
      const bool dot = (g.Rows[cell.Glyph][y] & (0x80 >> x)) != 0;
      const bool same = p.At(cx * kCellWidth + x, cy * kCellHeight + y) == first;
      // A pixel must equal the first one exactly where its dot has the same state as the first
      // dot. A glyph without dots therefore matches only a cell of one colour.
      if (same != (dot == firstDot)) return false;
    }
  }
  return true;
}

// One pixel in a colour the learned palette lacks is enough to send the whole cell to the shape
// test.
bool OutsidePalette(const PngPicture& p, int cx, int cy, const AnsiloveGlyphs& g) {
  for (int y = 0; y < kCellHeight; ++y) {
    for (int x = 0; x < kCellWidth; ++x) {
      if (PaletteIndex(g, p.At(cx * kCellWidth + x, cy * kCellHeight + y)) < 0) return true;
    }
  }
  return false;
}

bool CellMatches(const PngPicture& p, int cx, int cy, const ArtCell& cell, bool ice,
                 const AnsiloveGlyphs& g) {
  uint32_t fg, bg;
  CellColours(cell, ice, g, fg, bg);
  for (int y = 0; y < kCellHeight; ++y) {
    const uint8_t bits = g.Rows[cell.Glyph][y];
    // Pixels are stored row by row, p.Width to a row; the cast makes the multiplication run in
    // size_t. The caller keeps cx and cy inside the picture.
    const uint32_t* row = &p.Pixels[static_cast<size_t>(cy * kCellHeight + y) * p.Width];
    for (int x = 0; x < kCellWidth; ++x) {
      const uint32_t want = (bits & (0x80 >> x)) ? fg : bg;
      if (row[cx * kCellWidth + x] != want) {
        // The first wrong pixel settles the cell. A wrong colour that is still in the palette
        // stays a difference, because only cells with an outside colour may pass by shape.
        return OutsidePalette(p, cx, cy, g) && ShapeMatches(p, cx, cy, cell, g);
      }
    }
  }
  return true;
}

// Gives the lowest index when entries repeat, and -1 for a colour outside the palette, which
// OutsidePalette tests for and DescribeDrawn prints.
int PaletteIndex(const AnsiloveGlyphs& g, uint32_t colour) {
  for (int i = 0; i < 16; ++i) {
    if (g.Palette[i] == colour) return i;
  }
  return -1;
}

// What ansilove drew in a cell, as well as it can be told: a glyph with that shape and the two
// colours.
std::string DescribeDrawn(const PngPicture& p, int cx, int cy, const AnsiloveGlyphs& g) {
  const uint32_t first = p.At(cx * kCellWidth, cy * kCellHeight);
  // Starting equal to first makes a cell of one colour report that colour twice, with a shape of
  // no dots. Where a cell has more than two colours, the last one met is kept.
  uint32_t other = first;
  uint8_t shape[kCellHeight];
  for (int y = 0; y < kCellHeight; ++y) {
    shape[y] = 0;
    for (int x = 0; x < kCellWidth; ++x) {
      const uint32_t c = p.At(cx * kCellWidth + x, cy * kCellHeight + y);
      if (c != first) {
        other = c;
        shape[y] = static_cast<uint8_t>(shape[y] | (0x80 >> x));
      }
    }
  }
  // shape has the dots of the colour that is not the top-left one; top-left is usually the
  // background, but match both ways.
  int glyph = -1;
  bool inverted = false;
  for (int c = 0; c < 256 && glyph < 0; ++c) {
    if (std::memcmp(g.Rows[c], shape, kCellHeight) == 0) glyph = c;
  }
  for (int c = 0; c < 256 && glyph < 0; ++c) {
    bool all = true;
    // The cast matters: ~ works on int, so ~0xF0 would be negative and never equal a row byte,
    // while uint8_t brings it back to 0x0F.
    for (int y = 0; y < kCellHeight && all; ++y) all = g.Rows[c][y] == uint8_t(~shape[y]);
    if (all) {
      glyph = c;
      inverted = true;
    }
  }
  // An inverted match means the top-left pixel belongs to the glyph, so first is then the
  // foreground.
  const int fg = PaletteIndex(g, inverted ? first : other);
  const int bg = PaletteIndex(g, inverted ? other : first);
  char text[64];
  // An unmatched shape prints as glyph 100, one past the highest real glyph, FF.
  std::snprintf(text, sizeof text, "glyph %02X fg %d bg %d", glyph < 0 ? 0x100 : glyph, fg, bg);
  return text;
}

bool BlankRow(const PngPicture& p, int cy, const AnsiloveGlyphs& g) {
  for (int y = cy * kCellHeight; y < (cy + 1) * kCellHeight; ++y) {
    for (int x = 0; x < p.Width; ++x) {
      if (p.At(x, y) != g.Palette[0]) return false;
    }
  }
  return true;
}

bool BlankCanvasRow(const ArtCanvas& c, int y, bool ice, const AnsiloveGlyphs& g) {
  for (int x = 0; x < c.Width; ++x) {
    uint32_t fg, bg;
    CellColours(c.At(x, y), ice, g, fg, bg);
    bool dots = false;
    for (int r = 0; r < kCellHeight; ++r) dots = dots || g.Rows[c.At(x, y).Glyph][r] != 0;
    // The foreground counts only where the glyph has dots: a space with attribute 07 is blank,
    // with 17 it is not.
    if (bg != g.Palette[0] || (dots && fg != g.Palette[0])) return false;
  }
  return true;
}

}  // namespace

std::string FindAnsilove() {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    // The last directory has no colon after it; its end is the string's end, and the next start
    // lies one past that, which stops the loop.
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(start, end - start) + "/ansilove";
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return "";
}

bool RunAnsilove(const std::string& ansilove, const std::string& input,
                 const std::vector<std::string>& options, const std::string& png,
                 std::string& error) {
  std::vector<std::string> args = {ansilove, "-q"};
  args.insert(args.end(), options.begin(), options.end());
  args.insert(args.end(), {"-o", png, input});
  std::vector<char*> argv;
  // argv points into the strings of args, so args must not change or go away before the spawn. The
  // null pointer pushed afterwards ends the list.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Descriptors 1 and 2 are redirected in the child only; this program's own output is untouched.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  // posix_spawn takes the path as given, without searching PATH, and returns an error number
  // instead of setting errno.
  const int failed = posix_spawn(&pid, ansilove.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) {
    error = "cannot run " + ansilove;
    return false;
  }
  int status = 0;
  // Waiting makes the PNG complete before the caller reads it. An end by signal counts as failure
  // just as a nonzero exit code does.
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    error = "ansilove failed on " + input;
    return false;
  }
  return true;
}

bool LearnAnsiloveGlyphs(const std::string& ansilove, const std::string& workDir,
                         AnsiloveGlyphs& glyphs, std::string& error) {
  // A BIN file (glyph, attribute pairs) 32 cells wide: every glyph bright white on black, then
  // every foreground on a full block and every background behind a blank.
  std::string bin;
  // Adding a character list keeps glyph 0 as a real byte. The 256 + 16 + 16 cells fill nine rows
  // of 32: glyphs in rows 0 to 7, colours in row 8.
  for (int c = 0; c < 256; ++c) bin += {static_cast<char>(c), '\x0F'};
  for (int a = 0; a < 16; ++a) bin += {'\xDB', static_cast<char>(a)};
  for (int a = 0; a < 16; ++a) bin += {' ', static_cast<char>(a << 4)};
  const std::string binPath = workDir + "/calibration.bin", pngPath = workDir + "/calibration.png";
  // The temporary stream closes at the end of this statement, so the file is complete before
  // ansilove opens it.
  std::ofstream(binPath, std::ios::binary) << bin;
  // Option -i is needed for attributes 80 to F0 to show backgrounds 8 to 15.
  if (!RunAnsilove(ansilove, binPath, {"-t", "bin", "-c", "32", "-i"}, pngPath, error)) {
    return false;
  }
  PngPicture p;
  if (!ReadPngFile(pngPath, p) || p.Width != 32 * kCellWidth || p.Height < 9 * kCellHeight) {
    error = "ansilove's calibration picture is not 32x9 cells of 8x16";
    return false;
  }
  for (int i = 0; i < 16; ++i) {
    // Samples a pixel inside the cell. For i = 5 the foreground cell is 261, column 5 of row 8,
    // pixel (43, 136); its background partner is cell 277, column 21, pixel (171, 136).
    glyphs.Palette[i] = p.At(((256 + i) % 32) * kCellWidth + 3, ((256 + i) / 32) * kCellHeight + 8);
    const int b = 272 + i;
    // CellColours looks up both colours in one palette, so the two halves have to agree.
    if (p.At((b % 32) * kCellWidth + 3, (b / 32) * kCellHeight + 8) != glyphs.Palette[i]) {
      error = "ansilove's foreground and background palettes differ";
      return false;
    }
  }
  const uint32_t white = glyphs.Palette[15];
  for (int c = 0; c < 256; ++c) {
    for (int y = 0; y < kCellHeight; ++y) {
      uint8_t bits = 0;
      for (int x = 0; x < kCellWidth; ++x) {
        // The glyph cells were drawn with attribute 0F, so a pixel of exactly colour 15 is a dot.
        // The palette must therefore be read first.
        if (p.At((c % 32) * kCellWidth + x, (c / 32) * kCellHeight + y) == white) {
          bits = static_cast<uint8_t>(bits | (0x80 >> x));
        }
      }
      glyphs.Rows[c][y] = bits;
    }
  }
  return true;
}

bool WriteCanvasPicture(const ArtCanvas& canvas, const AnsiloveGlyphs& glyphs,
                        const std::string& png) {
  const int width = canvas.Width * kCellWidth, height = canvas.Height * kCellHeight;
  std::vector<uint32_t> dots(static_cast<size_t>(width) * height);
  for (int cy = 0; cy < canvas.Height; ++cy) {
    for (int cx = 0; cx < canvas.Width; ++cx) {
      const ArtCell& cell = canvas.At(cx, cy);
      uint32_t fg, bg;
      CellColours(cell, canvas.IceColours, glyphs, fg, bg);
      for (int y = 0; y < kCellHeight; ++y) {
        for (int x = 0; x < kCellWidth; ++x) {
          // On a canvas 80 cells wide, dot (3, 4) of cell (2, 1) lands at (16 + 4) * 640 + 16 + 3
          // = 12819.
          dots[(static_cast<size_t>(cy) * kCellHeight + y) * width + cx * kCellWidth + x] =
              (glyphs.Rows[cell.Glyph][y] & (0x80 >> x)) ? fg : bg;
        }
      }
    }
  }
  return WritePngFile(png.c_str(), width, height, dots.data());
}

bool CompareWithAnsilove(const std::string& ansilove, const AnsiloveGlyphs& glyphs,
                         const std::string& file, const ArtCanvas& canvas,
                         const std::string& workDir, CellComparison& result, std::string& error) {
  // Cleared first, so a failed run leaves no counts from an earlier one.
  result = CellComparison();
  const std::string png = workDir + "/compare.png";
  // ansilove is given a copy named .ans: it draws .DIZ files at a width of their own.
  const std::string copy = workDir + "/compare.ans";
  {
    // The inner block closes both streams before ansilove reads the copy. An empty source also
    // ends here as an error, since inserting no characters sets out's fail bit.
    std::ifstream in(file, std::ios::binary);
    std::ofstream out(copy, std::ios::binary | std::ios::trunc);
    out << in.rdbuf();
    if (!in || !out) {
      error = "cannot copy " + file;
      return false;
    }
  }
  std::vector<std::string> options = {"-t", "ans", "-c", std::to_string(canvas.Width)};
  if (canvas.IceColours) options.push_back("-i");
  if (!RunAnsilove(ansilove, copy, options, png, error)) return false;
  PngPicture p;
  if (!ReadPngFile(png, p)) {
    error = "cannot read ansilove's picture of " + file;
    return false;
  }
  // The width must agree exactly for columns to line up; the number of rows may differ and is
  // dealt with below.
  if (p.Width != canvas.Width * kCellWidth || p.Height % kCellHeight != 0) {
    error = "ansilove's picture is " + std::to_string(p.Width) + "x" + std::to_string(p.Height) +
            " pixels, not cells of the canvas's width";
    return false;
  }
  result.Columns = canvas.Width;
  result.EngineRows = canvas.Height;
  result.AnsiloveRows = p.Height / kCellHeight;
  const int rows = std::max(result.EngineRows, result.AnsiloveRows);
  for (int y = 0; y < rows; ++y) {
    if (y >= result.AnsiloveRows) {  // a row only the engine has counts unless it is blank
      if (!BlankCanvasRow(canvas, y, canvas.IceColours, glyphs)) {
        result.Differing += canvas.Width;
        if (result.FirstRow < 0) result.FirstRow = y;
      }
      continue;
    }
    // The reverse case, a row only the picture has. As above, one pixel that is not blank makes
    // all canvas.Width cells count.
    if (y >= result.EngineRows) {
      if (!BlankRow(p, y, glyphs)) {
        result.Differing += canvas.Width;
        if (result.FirstRow < 0) result.FirstRow = y;
      }
      continue;
    }
    for (int x = 0; x < canvas.Width; ++x) {
      const ArtCell& cell = canvas.At(x, y);
      if (CellMatches(p, x, y, cell, canvas.IceColours, glyphs)) continue;
      ++result.Differing;
      // Rows are visited in ascending order, so the first one stored is the lowest. It counts from
      // 0, while the example texts count from 1.
      if (result.FirstRow < 0) result.FirstRow = y;
      // Only the descriptions stop at six; Differing goes on counting.
      if (result.Examples.size() < 6) {
        char text[96];
        std::snprintf(text, sizeof text, "row %d column %d: engine glyph %02X attribute %02X",
                      y + 1, x + 1, cell.Glyph, cell.Attribute);
        result.Examples.push_back(std::string(text) + ", ansilove " +
                                  DescribeDrawn(p, x, y, glyphs));
      }
    }
  }
  return true;
}

bool CompareDotsWithAnsilove(const std::string& ansilove, const AnsiloveGlyphs& glyphs,
                             const std::string& file, const ArtCanvas& canvas,
                             const std::vector<std::string>& options, bool freeColours,
                             const std::string& workDir, DotComparison& result,
                             std::string& error) {
  result = DotComparison();
  const size_t slash = file.find_last_of('/');
  // The extension is kept, so x.xb gives x.xb.png and does not collide with the picture of x.adf.
  const std::string png =
      workDir + "/" + (slash == std::string::npos ? file : file.substr(slash + 1)) + ".png";
  PngPicture picture;
  if (!RunAnsilove(ansilove, file, options, png, error)) return false;
  if (!ReadPngFile(png, picture)) {
    error = "cannot read ansilove's picture of " + file;
    return false;
  }
  const bool ownFont = !canvas.Font.empty();
  const int fontHeight = ownFont ? canvas.FontHeight : kCellHeight;
  // 48 bytes are 16 entries of three 6-bit components.
  const uint8_t* palette = canvas.Palette.size() == 48 ? canvas.Palette.data() : kVgaTextPalette;
  result.Columns = picture.Width / kCellWidth;
  result.Rows = picture.Height / fontHeight;
  auto matches = [&](uint32_t rgb, int colour) {
    const int r = rgb >> 16 & 255, g = rgb >> 8 & 255, b = rgb & 255;
    if (freeColours) return NearestEntry(palette, DacColourOf24(r, g, b), 16) == colour;
    const uint8_t* c = palette + colour * 3;
    // Twelve is three 6-bit steps: a component of 63 becomes 252, which still matches 255.
    return std::abs(r - (c[0] << 2)) <= 12 && std::abs(g - (c[1] << 2)) <= 12 &&
           std::abs(b - (c[2] << 2)) <= 12;
  };
  // Only cells within both are held together, so a difference in size shows solely in Columns and
  // Rows, for the caller to check.
  for (int y = 0; y < std::min(result.Rows, canvas.Height); ++y) {
    for (int x = 0; x < std::min(result.Columns, canvas.Width); ++x) {
      const ArtCell& cell = canvas.At(x, y);
      const int fg = cell.Attribute & 15;
      const int bg = (cell.Attribute >> 4) & (canvas.IceColours ? 15 : 7);
      bool same = true;
      for (int row = 0; row < fontHeight && same; ++row) {
        // A font of 512 glyphs: foreground bit 3 picks the second 256.
        const size_t glyph =
            cell.Glyph +
            (canvas.Font.size() == 512u * fontHeight && (cell.Attribute & 8) ? 256 : 0);
        // With ansilove's glyphs fontHeight is 16, so row stays within Rows.
        const uint8_t bits =
            ownFont ? canvas.Font[glyph * fontHeight + row] : glyphs.Rows[cell.Glyph][row];
        for (int px = 0; px < kCellWidth && same; ++px) {
          // Each pixel is tested against the one colour its dot selects, so the foreground of a
          // blank glyph never matters.
          same = matches(picture.At(x * kCellWidth + px, y * fontHeight + row),
                         (bits & (0x80 >> px)) ? fg : bg);
        }
      }
      if (!same) result.Differ.push_back({x, y});
    }
  }
  return true;
}
