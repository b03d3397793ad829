// lumivox-render end to end: a piece drawn whole equals the viewer's own window dot for dot, page
// by page, for a hand-made piece and for every corpus piece as lumivox-pack packs it; the ninth
// column and iCE colours on a hand-made case; blinking as an APNG of the VGA's blink period; the
// 4:3 picture as the window's scaler makes it; a contact sheet's layout; many files at once with a
// progress bar on a terminal; and what it refuses.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "art/ArtReader.h"
#include "picturefile/PngReader.h"
#include "platform/pc/Font.h"
#include "platform/pc/PictureScaler.h"
#include "tests/support/ArtScreens.h"
#include "tests/support/BlinkPhases.h"
#include "tests/support/CollectionView.h"
#include "tests/support/Corpus.h"
#include "tests/support/Prerequisites.h"
#include "tests/support/RunLumivox.h"

namespace {

const std::string kRender = std::string(LUMIVOX_BUILD_DIR) + "/lumivox-render";
const std::string kPack = std::string(LUMIVOX_BUILD_DIR) + "/lumivox-pack";

// A file no art reader takes: a PNG's signature and zeros.
const std::string kBinary = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(200, '\0');

// The VGA's 16 text colours.
const uint32_t kVga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                           0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                           0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// Runs a program in dir; standard error on a terminal (a pseudo-terminal) when asked.
RunResult RunProgram(const std::string& dir, const std::string& program,
                     const std::vector<std::string>& args, bool terminal = false) {
  std::vector<std::string> strings = {program};
  strings.insert(strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& s : strings) argv.push_back(s.data());
  argv.push_back(nullptr);
  const std::string outPath = dir + "/.out", errPath = dir + "/.err";
  int master = -1;
  pid_t pid = terminal ? forkpty(&master, nullptr, nullptr, nullptr) : fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    int o = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    dup2(o, 1);
    if (!terminal) dup2(open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666), 2);
    execv(argv[0], argv.data());
    _exit(127);
  }
  RunResult r;
  if (terminal) {
    char buffer[4096];
    for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) r.Stderr.append(buffer, n);
    close(master);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  r.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.Stdout = ReadFileBytes(outPath);
  if (!terminal) r.Stderr = ReadFileBytes(errPath);
  unlink(outPath.c_str());
  unlink(errPath.c_str());
  return r;
}

RunResult Render(const std::string& dir, const std::vector<std::string>& args) {
  return RunProgram(dir, kRender, args);
}

// Every name in a folder, hidden ones too, sorted.
std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A hand-made piece of rows rows below 80 columns: every foreground and background, bold, line
// graphics (C0h-DFh, with a ninth column), blocks and text, colours changed inside rows; each row
// ends at the default colour, as the viewer's window expects of its lines.
std::string HandMadePiece(int rows) {
  std::string body;
  for (int r = 0; r < rows; ++r) {
    body += "\x1b[0;" + std::string(r % 2 ? "1;" : "") + "3" + std::to_string(r % 8) + ";4" +
            std::to_string((r / 3) % 8) + "m";
    for (int c = 0; c < 24; ++c) body += static_cast<char>(0xC0 + (r + c) % 32);
    body += "\x1b[3" + std::to_string((r + 3) % 8) + "m Row " + std::to_string(r) + " ";
    body += "\xDB\xDB\xB0\xB1\xB2\xDC\xDF\xDD\xDE";
    body += "\x1b[1;4" + std::to_string((r + 5) % 8) + "m\xC4\xC4\xCD\xCD\xB3\xBA abc";
    body += "\x1b[0m\r\n";
  }
  return body;
}

// The bottom lines the viewer shows, page after page, for a file of lines lines, with one Page
// Down between each (its rule: fifteen lines on, or to the last line).
std::vector<int> ViewerBottoms(int lines) {
  std::vector<int> bottoms = {lines >= 15 ? 16 : lines};
  while (bottoms.back() < lines) {
    int b = bottoms.back();
    bottoms.push_back(b + 15 <= lines ? b + 15 : lines);
  }
  return bottoms;
}

// Packs source into a collection, pages through its one piece in the viewer and compares every
// window (screen rows 9 to 24) with the same rows of lumivox-render's picture of source.
void ExpectViewerWindowsMatch(const std::string& source, int lines) {
  TempDir dir;
  ASSERT_EQ(mkdir((dir / "src").c_str(), 0755), 0);
  const std::string name = source.substr(source.find_last_of('/') + 1);
  WriteFileBytes(dir / "src/" + name, ReadFileBytes(source));
  RunResult pack = RunProgram(dir.Path, kPack, {"src", "collection"});
  ASSERT_EQ(pack.ExitCode, 0) << pack.Stdout << pack.Stderr;
  RunResult drawn = Render(dir.Path, {source, "-o", "piece.png"});
  ASSERT_EQ(drawn.ExitCode, 0) << drawn.Stderr;
  PngPicture piece;
  ASSERT_TRUE(ReadPngFile(dir / "piece.png", piece));

  const std::vector<int> bottoms = ViewerBottoms(lines);
  std::string keys = "Enter";
  for (size_t i = 1; i < bottoms.size(); ++i) keys += ",PgDn";
  keys += ",Esc,Esc";
  const std::string collection = dir / "collection";
  RunResult run = RunLumivox(collection, {}, {{"LUMIVOX_KEYS", keys}, {"LUMIVOX_DUMP_PNG", "1"}});
  ASSERT_EQ(run.ExitCode, 0) << run.Stderr;
  // The dumps' PNGs beside their texts, in the same order.
  std::vector<std::string> texts;
  for (const std::string& n : FilesIn(collection + "/dumps")) {
    if (n.size() > 4 && n.substr(n.size() - 4) == ".txt") texts.push_back(n);
  }
  std::vector<Dump> dumps = ReadDumps(collection);
  ASSERT_EQ(dumps.size(), texts.size());
  std::vector<std::string> windows;
  for (size_t i = 0; i < dumps.size(); ++i) {
    if (dumps[i].Kind == "key" && IsViewer(dumps[i])) {
      windows.push_back(collection + "/dumps/" + texts[i].substr(0, texts[i].size() - 4) + ".png");
    }
  }
  ASSERT_EQ(windows.size(), bottoms.size());
  for (size_t page = 0; page < windows.size(); ++page) {
    SCOPED_TRACE("page " + std::to_string(page + 1));
    PngPicture screen;
    ASSERT_TRUE(ReadPngFile(windows[page], screen));
    ASSERT_EQ(screen.Width, 720);
    const int first = std::max(1, bottoms[page] - 15);
    const int shown = std::min(16, lines - first + 1);
    ASSERT_GE(piece.Width, 720);
    ASSERT_GE(piece.Height, (first - 1 + shown) * 16);
    int differing = 0;
    for (int y = 0; y < shown * 16; ++y) {
      for (int x = 0; x < 720; ++x) {
        if (screen.At(x, 128 + y) != piece.At(x, (first - 1) * 16 + y) && differing++ < 5) {
          ADD_FAILURE() << "dot " << x << "," << (first - 1) * 16 + y << ": window " << std::hex
                        << screen.At(x, 128 + y) << ", picture "
                        << piece.At(x, (first - 1) * 16 + y);
        }
      }
    }
    EXPECT_EQ(differing, 0);
  }
}

TEST(RenderTool, PieceEqualsTheViewersWindowDotForDot) {
  TempDir dir;
  WriteFileBytes(dir / "HANDMADE.ANS", HandMadePiece(40));
  ExpectViewerWindowsMatch(dir / "HANDMADE.ANS", 40);
}

// The chunks of a PNG file in order.
struct Chunk {
  std::string Type;
  std::string Data;
  uint32_t U32(size_t at) const {
    const auto* p = reinterpret_cast<const uint8_t*>(Data.data()) + at;
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
  }
  uint16_t U16(size_t at) const {
    const auto* p = reinterpret_cast<const uint8_t*>(Data.data()) + at;
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
  }
};

std::vector<Chunk> ReadChunks(const std::string& bytes) {
  std::vector<Chunk> chunks;
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  for (size_t at = 8; at + 12 <= bytes.size();) {
    Chunk c;
    c.Data = bytes.substr(at, 4);
    const uint32_t size = c.U32(0);
    c.Type = bytes.substr(at + 4, 4);
    c.Data = bytes.substr(at + 8, size);
    const auto* crcAt = reinterpret_cast<const uint8_t*>(bytes.data()) + at + 8 + size;
    const uint32_t crc =
        uint32_t{crcAt[0]} << 24 | uint32_t{crcAt[1]} << 16 | uint32_t{crcAt[2]} << 8 | crcAt[3];
    EXPECT_EQ(crc, crc32(0, reinterpret_cast<const Bytef*>(bytes.data()) + at + 4, size + 4))
        << c.Type;
    chunks.push_back(c);
    at += 12 + size;
  }
  return chunks;
}

// Decodes a frame's data (the zlib stream of its rows) of width x height dots of an indexed
// picture of the given bit depth and palette.
std::vector<uint32_t> DecodeIndexed(const std::string& data, int width, int height, int depth,
                                    const std::string& palette) {
  std::vector<uint32_t> dots;
  EXPECT_TRUE(DecodeIndexedFrame(data, width, height, depth, palette, dots));
  return dots;
}

// A SAUCE record for an 80-column ANSI piece of rows rows: its title and flags (bit 0: iCE).
std::string Sauce(const std::string& title, int rows, uint8_t flags) {
  std::string r = "\x1aSAUCE00";
  r += (title + std::string(35, ' ')).substr(0, 35);
  r += std::string(20, ' ') + std::string(20, ' ') + "20260101";
  r += std::string(4, '\0');
  r += '\x01';  // character art
  r += '\x01';  // ANSI
  r += std::string("\x50\x00", 2);
  r += static_cast<char>(rows);
  r += std::string(5, '\0');
  r += '\0';  // no comments
  r += static_cast<char>(flags);
  r += std::string(22, '\0');
  return r;
}

// The dot the VGA draws at (x, y) of a cell: the font's glyph row, the ninth column repeating
// the eighth for C0h to DFh.
uint32_t CellDot(uint8_t ch, int x, int y, uint32_t fg, uint32_t bg) {
  const uint8_t bits = VgaFont()[ch * 16 + y];
  const bool lit = x < 8 ? (bits & (0x80 >> x)) != 0 : ch >= 0xC0 && ch <= 0xDF && (bits & 1);
  return lit ? fg : bg;
}

TEST(RenderTool, NinthColumnAndBrightBackgroundsOnAHandMadeCase) {
  TempDir dir;
  // Row 1: C4h (a line, ninth column lit), B1h (outside the range), C0h; yellow on blinking
  // blue. Row 2: the same attribute 9Eh.
  const std::string cells = "\x1b[0;1;5;33;44m\xC4\xB1\xC0\r\n\xDB\xCD\xDF\x1b[0m";
  WriteFileBytes(dir / "blink.ans", cells);
  WriteFileBytes(dir / "ice.ans", cells + Sauce("Bright", 2, 0x01));
  // A collection's file that the viewer shows with blinking off.
  WriteFileBytes(dir / "marked.ans", "@@DESCRIPT \"Bright\" lumivox:ice-colours\r\n" + cells);
  for (const char* name : {"blink.ans", "ice.ans", "marked.ans"}) {
    for (int width : {9, 8}) {
      SCOPED_TRACE(std::string(name) + " " + std::to_string(width));
      RunResult r =
          Render(dir.Path, {name, "--font-width", std::to_string(width), "-o", "out.png"});
      ASSERT_EQ(r.ExitCode, 0) << r.Stderr;
      PngPicture png;
      ASSERT_TRUE(ReadPngFile(dir / "out.png", png));
      ASSERT_EQ(png.Width, 80 * width);
      ASSERT_EQ(png.Height, 2 * 16);
      const bool ice = std::string(name) != "blink.ans";
      // Blinking shows its "on" phase over blue; iCE shows a bright blue background.
      const uint32_t fg = kVga[14], bg = ice ? kVga[9] : kVga[1];
      const uint8_t glyphs[2][3] = {{0xC4, 0xB1, 0xC0}, {0xDB, 0xCD, 0xDF}};
      for (int row = 0; row < 2; ++row) {
        for (int cell = 0; cell < 3; ++cell) {
          for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < width; ++x) {
              ASSERT_EQ(png.At(cell * width + x, row * 16 + y),
                        CellDot(glyphs[row][cell], x, y, fg, bg))
                  << "cell " << cell << " row " << row << " dot " << x << "," << y;
            }
          }
        }
      }
      // The rest is blank light grey on black.
      EXPECT_EQ(png.At(3 * width, 0), 0u);
    }
  }
  // The ninth column is really there: C4h's line reaches it, B1h's pattern does not.
  ASSERT_EQ(Render(dir.Path, {"blink.ans", "-o", "out.png"}).ExitCode, 0);
  PngPicture png;
  ASSERT_TRUE(ReadPngFile(dir / "out.png", png));
  int ninthLit = 0;
  for (int y = 0; y < 16; ++y) ninthLit += png.At(8, y) == kVga[14];
  EXPECT_GT(ninthLit, 0);
  for (int y = 0; y < 16; ++y) EXPECT_EQ(png.At(17, y), kVga[1]);
}

// An 80x1 XBin of raw cells (C4h, then blanks), no palette or font of its own.
std::string TinyXBin() {
  std::string x = std::string("XBIN\x1a\x50\x00\x01\x00\x10\x00", 11);
  for (int c = 0; c < 80; ++c) x += std::string{static_cast<char>(c == 0 ? 0xC4 : 0x20), 0x07};
  return x;
}

TEST(RenderTool, CellWidthFollowsThePieceUnlessTold) {
  TempDir dir;
  const std::string row = "\xC4\r\n";
  WriteFileBytes(dir / "none.ans", row);
  WriteFileBytes(dir / "legacy.ans", row + Sauce("Legacy", 1, 0x01));
  WriteFileBytes(dir / "eight.ans", row + Sauce("Eight", 1, 0x03));
  WriteFileBytes(dir / "nine.ans", row + Sauce("Nine", 1, 0x04));
  WriteFileBytes(dir / "undefined.ans", row + Sauce("Undefined", 1, 0x06));
  WriteFileBytes(dir / "tiny.xb", TinyXBin());
  struct Case {
    const char* Name;
    std::vector<std::string> Options;
    int Width;
  };
  const Case cases[] = {
      {"none.ans", {}, 720},
      {"legacy.ans", {}, 720},
      {"eight.ans", {}, 640},
      {"nine.ans", {}, 720},
      {"undefined.ans", {}, 720},
      {"tiny.xb", {}, 640},
      {"eight.ans", {"--font-width", "9"}, 720},
      {"tiny.xb", {"--font-width", "9"}, 720},
      {"nine.ans", {"--font-width", "8"}, 640},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name + (c.Options.empty() ? "" : " " + c.Options[1]));
    std::vector<std::string> args = {c.Name, "-o", "out.png"};
    args.insert(args.end(), c.Options.begin(), c.Options.end());
    RunResult r = Render(dir.Path, args);
    ASSERT_EQ(r.ExitCode, 0) << r.Stderr;
    PngPicture png;
    ASSERT_TRUE(ReadPngFile(dir / "out.png", png));
    EXPECT_EQ(png.Width, c.Width);
    // In 9-dot cells the line of C4h reaches the ninth column; in 8-dot cells the next,
    // blank cell starts there.
    int line = 0;
    while (line < 15 && VgaFont()[0xC4 * 16 + line] != 0xFF) ++line;
    EXPECT_EQ(png.At(7, line), kVga[7]);
    EXPECT_EQ(png.At(8, line), c.Width == 720 ? kVga[7] : kVga[0]);
  }
}

TEST(RenderTool, APieceIsDrawnInTheFontSauceNamesInItsHeight) {
  struct stat fonts {};
  if (stat("/usr/share/consolefonts/Uni2-VGA14.psf.gz", &fonts) != 0) {
    SKIP_WITHOUT("no console fonts (console-setup-linux)");
  }
  TempDir dir;
  const std::string row = "\xC9\xCD\xBB\r\n\xC8\xCD\xBC\r\n";
  struct Case {
    const char* Font;
    int Height;
  };
  for (const Case& c : {Case{"IBM EGA", 14}, Case{"IBM VGA50", 8}, Case{"IBM EGA43 850", 8},
                        Case{"IBM VGA 866", 16}, Case{"IBM VGA", 16}}) {
    SCOPED_TRACE(c.Font);
    std::string file = row + Sauce("Font", 2, 0x02);
    file.replace(file.size() - 22, std::string(c.Font).size(), c.Font);
    WriteFileBytes(dir / "font.ans", file);
    RunResult r = Render(dir.Path, {"font.ans", "-v", "-o", "out.png"});
    ASSERT_EQ(r.ExitCode, 0) << r.Stderr;
    PngPicture png;
    ASSERT_TRUE(ReadPngFile(dir / "out.png", png));
    EXPECT_EQ(png.Width, 640) << "letter spacing 8";
    EXPECT_EQ(png.Height, 2 * c.Height);
    if (c.Height != 16) {
      EXPECT_NE(r.Stderr.find("SAUCE font"), std::string::npos) << r.Stderr;
    }
  }
}

TEST(RenderTool, BlinkingIsAnAnimationOfTheVgaBlinkPeriod) {
  TempDir dir;
  // Blinking "AB" at row 3, columns 5 and 6; a non-blinking row around it.
  std::string art = "\x1b[0;36mstill\r\n\r\n\x1b[4C\x1b[5;1;37;41mAB\x1b[0m\r\nstill again";
  WriteFileBytes(dir / "blink.ans", art);
  WriteFileBytes(dir / "ice.ans", art + Sauce("", 4, 0x01));
  ASSERT_EQ(Render(dir.Path, {"blink.ans", "--animate", "-o", "a.png"}).ExitCode, 0);
  const std::vector<Chunk> chunks = ReadChunks(ReadFileBytes(dir / "a.png"));
  std::vector<const Chunk*> controls;
  std::string plte, frame0, frame1;
  uint32_t sequence = 0;
  bool sawActl = false;
  for (const Chunk& c : chunks) {
    if (c.Type == "acTL") {
      sawActl = true;
      EXPECT_EQ(c.U32(0), 2u);  // two frames: shown and hidden
      EXPECT_EQ(c.U32(4), 0u);  // for ever
      EXPECT_TRUE(controls.empty() && frame0.empty()) << "acTL after the first frame";
    } else if (c.Type == "fcTL") {
      EXPECT_EQ(c.U32(0), sequence++);
      controls.push_back(&c);
    } else if (c.Type == "fdAT") {
      EXPECT_EQ(c.U32(0), sequence++);
      frame1 += c.Data.substr(4);
    } else if (c.Type == "IDAT") {
      EXPECT_EQ(controls.size(), 1u) << "the first frame is the picture itself";
      frame0 += c.Data;
    } else if (c.Type == "PLTE") {
      plte = c.Data;
    }
  }
  ASSERT_TRUE(sawActl);
  ASSERT_EQ(controls.size(), 2u);
  EXPECT_EQ(chunks.back().Type, "IEND");
  const int depth = static_cast<uint8_t>(chunks[0].Data[8]);
  for (const Chunk* c : controls) {
    // 16 frames of 70.086 Hz each phase.
    const double seconds = static_cast<double>(c->U16(20)) / c->U16(22);
    EXPECT_NEAR(seconds, 16 / 70.086, 1e-6);
    EXPECT_EQ(c->Data[24], 0);  // the frame stays
    EXPECT_EQ(c->Data[25], 0);  // and replaces what is under it
  }
  // The first frame is the whole picture, the second the blinking cells' rectangle.
  EXPECT_EQ(controls[0]->U32(4), 720u);
  EXPECT_EQ(controls[0]->U32(8), 4u * 16);
  EXPECT_EQ(controls[0]->U32(12), 0u);
  EXPECT_EQ(controls[0]->U32(16), 0u);
  const int w = static_cast<int>(controls[1]->U32(4)), h = static_cast<int>(controls[1]->U32(8));
  EXPECT_EQ(w, 2 * 9);
  EXPECT_EQ(h, 16);
  EXPECT_EQ(controls[1]->U32(12), 4u * 9);
  EXPECT_EQ(controls[1]->U32(16), 2u * 16);
  // Shown, the glyphs are there in bright white on red; hidden, only the red.
  const std::vector<uint32_t> on = DecodeIndexed(frame0, 720, 64, depth, plte);
  const std::vector<uint32_t> off = DecodeIndexed(frame1, w, h, depth, plte);
  int lit = 0;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint32_t shown = on[(32 + y) * 720 + 36 + x];
      EXPECT_EQ(shown, CellDot(x < 9 ? 'A' : 'B', x % 9, y, kVga[15], kVga[4]));
      lit += shown == kVga[15];
      EXPECT_EQ(off[y * w + x], kVga[4]);
    }
  }
  EXPECT_GT(lit, 20);
  // Without --animate, and with iCE colours, a still picture.
  for (std::vector<std::string> args : {std::vector<std::string>{"blink.ans", "-o", "s.png"},
                                        {"ice.ans", "--animate", "-o", "s.png"}}) {
    ASSERT_EQ(Render(dir.Path, args).ExitCode, 0);
    for (const Chunk& c : ReadChunks(ReadFileBytes(dir / "s.png"))) {
      EXPECT_TRUE(c.Type != "acTL" && c.Type != "fcTL" && c.Type != "fdAT") << args[0];
    }
  }
}

// The corpus's art files, or one empty name when the corpus is absent.
std::vector<std::string> CorpusPieces() {
  std::vector<std::string> names;
  for (const std::string& n : FilesIn(CorpusFolder("ansi"))) {
    if (n != "MANIFEST.tsv") names.push_back(n);
  }
  if (names.empty()) names.push_back("");
  return names;
}

// The count the packer's listing gives for a kind of cut ("5 glyphs in column 80"), 0 when
// it names none.
int Listed(const std::string& listing, const std::string& pattern) {
  std::smatch m;
  return std::regex_search(listing, m, std::regex("([0-9]+) " + pattern)) ? std::stoi(m[1]) : 0;
}

// The rows the viewer shows of a packed file: its lines after the header, a line and those
// that continue it one row in a file with full rows.
int ViewerLines(const std::string& packed) {
  std::string header;
  return CountRows(packed, header);
}

class RenderCorpus : public testing::TestWithParam<std::string> {};

// Every corpus piece packed (one file, or parts split across or down), each part paged through
// in the viewer: every window cell equals the same cell of lumivox-render's picture (either
// blink phase where cells blink), but for the cells the packer lists as cut.
TEST_P(RenderCorpus, PieceEqualsTheViewersWindows) {
  if (GetParam().empty()) SKIP_WITHOUT(CorpusMissing("ansi"));
  const std::string source = CorpusFolder("ansi") + "/" + GetParam();
  TempDir dir;
  RunResult pack = RunProgram(dir.Path, kPack, {source, "packed"});
  ASSERT_EQ(pack.ExitCode, 0) << pack.Stdout << pack.Stderr;
  const std::string listing = pack.Stdout + pack.Stderr;
  const int column80 = Listed(listing, "glyphs? in column 80"),
            lost = Listed(listing, "cells? lost"),
            controlGlyphs = Listed(listing, "control glyphs?");
  // The viewer shows 9-dot cells today, whatever width the piece asks for.
  // In the cell width the piece asks for, as the viewer shows it.
  RunResult drawn = Render(dir.Path, {source, "--animate", "-o", "piece.png"});
  ASSERT_EQ(drawn.ExitCode, 0) << drawn.Stderr;
  // The shown blink phase, and the hidden one: the first frame with the second laid over it.
  PngPicture on, off;
  ASSERT_TRUE(ReadBlinkPhases(dir / "piece.png", on, off));
  std::vector<std::string> parts;
  for (const std::string& n : FilesIn(dir / "packed")) {
    if (n.rfind("Vok", 0) != 0 && n.rfind("vok", 0) != 0) parts.push_back(n);
  }
  ASSERT_FALSE(parts.empty());
  // The cell width the piece's files ask the viewer for.
  const std::string firstPart = ReadFileBytes(dir / "packed/" + parts[0]);
  const std::string header = firstPart.substr(0, firstPart.find('\r'));
  const int cell = header.find(" lumivox:8-dot-cells") != std::string::npos ? 8 : 9;
  const bool across = on.Width > 80 * cell;
  std::set<std::pair<int, int>> differing;  // piece cells (column, row), 0-based
  int rowOffset = 0;
  for (size_t part = 0; part < parts.size(); ++part) {
    SCOPED_TRACE(parts[part]);
    // Each part alone in a collection of its own.
    std::string collection = dir.Path;
    collection += "/c";
    collection += std::to_string(part);
    ASSERT_EQ(mkdir(collection.c_str(), 0755), 0);
    for (const std::string& n : FilesIn(dir / "packed")) {
      if (n == parts[part] || n.rfind("Vok", 0) == 0 || n.rfind("vok", 0) == 0) {
        WriteFileBytes(collection + "/" + n, ReadFileBytes(dir / "packed/" + n));
      }
    }
    const int lines = ViewerLines(ReadFileBytes(collection + "/" + parts[part]));
    const int columnOffset = across ? static_cast<int>(part) * 80 : 0;
    const std::vector<int> bottoms = ViewerBottoms(lines);
    std::string keys = "Enter";
    for (size_t i = 1; i < bottoms.size(); ++i) keys += ",PgDn";
    keys += ",Esc,Esc";
    RunResult run = RunLumivox(collection, {}, {{"LUMIVOX_KEYS", keys}, {"LUMIVOX_DUMP_PNG", "1"}});
    ASSERT_EQ(run.ExitCode, 0) << run.Stderr;
    std::vector<std::string> texts;
    for (const std::string& n : FilesIn(collection + "/dumps")) {
      if (n.size() > 4 && n.substr(n.size() - 4) == ".txt") texts.push_back(n);
    }
    const std::vector<Dump> dumps = ReadDumps(collection);
    ASSERT_EQ(dumps.size(), texts.size());
    size_t page = 0;
    for (size_t i = 0; i < dumps.size(); ++i) {
      if (dumps[i].Kind != "key" || !IsViewer(dumps[i])) continue;
      ASSERT_LT(page, bottoms.size());
      PngPicture screen;
      ASSERT_TRUE(ReadPngFile(
          collection + "/dumps/" + texts[i].substr(0, texts[i].size() - 4) + ".png", screen));
      const int first = std::max(1, bottoms[page] - 15);
      for (int row = 0; row < std::min(16, lines - first + 1); ++row) {
        const int pieceRow = rowOffset + first - 1 + row;
        for (int column = 0; column < 80; ++column) {
          const int pieceColumn = columnOffset + column;
          bool sameOn = true, sameOff = true;
          for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < cell; ++x) {
              const uint32_t shown = screen.At(column * cell + x, (9 - 1 + row) * 16 + y);
              const int px = pieceColumn * cell + x, py = pieceRow * 16 + y;
              const bool inside = px < on.Width && py < on.Height;
              sameOn = sameOn && shown == (inside ? on.At(px, py) : 0u);
              sameOff = sameOff && shown == (inside ? off.At(px, py) : 0u);
            }
          }
          if (!sameOn && !sameOff) differing.insert({pieceColumn, pieceRow});
        }
      }
      ++page;
    }
    EXPECT_EQ(page, bottoms.size());
    if (!across) rowOffset += lines;
  }
  int inColumn80 = 0, elsewhere = 0;
  for (const auto& [column, row] : differing) (column % 80 == 79 ? inColumn80 : elsewhere)++;
  // A row too long for a line loses its last cells, the column-80 glyph first; control glyphs
  // the viewer would act on show as their background wherever they stand.
  EXPECT_LE(inColumn80 + elsewhere, column80 + lost + controlGlyphs) << listing;
  EXPECT_LE(elsewhere, lost + controlGlyphs) << listing;
  if (!across) {
    EXPECT_EQ(rowOffset * 16, on.Height) << "every row shown";
  }
}

INSTANTIATE_TEST_SUITE_P(Corpus, RenderCorpus, testing::ValuesIn(CorpusPieces()),
                         [](const testing::TestParamInfo<std::string>& param) {
                           std::string name = param.param.empty() ? "absent" : param.param;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

TEST(RenderTool, ScaleRepeatsDotsAndAspectIsTheWindowsScaling) {
  TempDir dir;
  WriteFileBytes(dir / "piece.ans", HandMadePiece(25));
  ASSERT_EQ(Render(dir.Path, {"piece.ans", "-o", "one.png"}).ExitCode, 0);
  ASSERT_EQ(Render(dir.Path, {"piece.ans", "--scale", "3", "-o", "three.png"}).ExitCode, 0);
  ASSERT_EQ(
      Render(dir.Path, {"piece.ans", "--aspect", "--scale", "2", "-o", "window.png"}).ExitCode, 0);
  PngPicture one, three, window;
  ASSERT_TRUE(ReadPngFile(dir / "one.png", one));
  ASSERT_TRUE(ReadPngFile(dir / "three.png", three));
  ASSERT_TRUE(ReadPngFile(dir / "window.png", window));
  ASSERT_EQ(one.Height, 25 * 16);
  ASSERT_EQ(three.Width, one.Width * 3);
  ASSERT_EQ(three.Height, one.Height * 3);
  for (int y = 0; y < three.Height; ++y) {
    for (int x = 0; x < three.Width; ++x) ASSERT_EQ(three.At(x, y), one.At(x / 3, y / 3));
  }
  // 720x400 dots a screen shown as 1280x960, as the window at twice 640x480 does.
  Frame frame{one.Width, one.Height, one.Pixels};
  const int height = (one.Height * 6 * 2 + 2) / 5;
  ASSERT_EQ(window.Width, 1280);
  ASSERT_EQ(window.Height, height);
  std::vector<uint32_t> scaled(static_cast<size_t>(1280) * height);
  PictureScaler scaler;
  scaler.Scale(frame, 1280, height, scaled.data(), 1280);
  EXPECT_TRUE(window.Pixels == scaled);
}

// --optimize changes the file, never the picture: the same dots in no more bytes, for still
// pictures, blinking ones as APNGs, 4:3 ones in RGB and sheets.
TEST(RenderTool, OptimizeKeepsEveryDotInNoMoreBytes) {
  TempDir dir;
  ASSERT_EQ(mkdir((dir / "art").c_str(), 0755), 0);
  WriteFileBytes(dir / "art/piece.ans", HandMadePiece(60) + "\x1b[5;31mblinking\x1b[0m\r\n");
  const std::vector<std::vector<std::string>> cases = {{"art/piece.ans"},
                                                       {"art/piece.ans", "--animate"},
                                                       {"art/piece.ans", "--aspect"},
                                                       {"--sheet", "art"}};
  for (const std::vector<std::string>& args : cases) {
    SCOPED_TRACE(args.back());
    std::vector<std::string> usual = args, smallest = args;
    usual.insert(usual.end(), {"-o", "usual.png"});
    smallest.insert(smallest.end(), {"--optimize", "-o", "smallest.png"});
    ASSERT_EQ(Render(dir.Path, usual).ExitCode, 0);
    ASSERT_EQ(Render(dir.Path, smallest).ExitCode, 0);
    PngPicture a, b;
    ASSERT_TRUE(ReadPngFile(dir / "usual.png", a));
    ASSERT_TRUE(ReadPngFile(dir / "smallest.png", b));
    EXPECT_EQ(a.Width, b.Width);
    EXPECT_TRUE(a.Pixels == b.Pixels);
    const std::string usualBytes = ReadFileBytes(dir / "usual.png");
    const std::string smallestBytes = ReadFileBytes(dir / "smallest.png");
    EXPECT_LE(smallestBytes.size(), usualBytes.size());
    EXPECT_EQ(smallestBytes.find("acTL") != std::string::npos,
              usualBytes.find("acTL") != std::string::npos);
  }
}

TEST(RenderTool, TallPictureIsTheSamePictureOnOneThreadOrFour) {
  TempDir dir;
  // 700 rows: about 4 MB of row data at one dot a dot, 16 MB at two, held and compressed whole.
  WriteFileBytes(dir / "tall.ans", HandMadePiece(700));
  for (const char* scale : {"1", "2"}) {
    SCOPED_TRACE(scale);
    ASSERT_EQ(Render(dir.Path, {"tall.ans", "--scale", scale, "-j", "1", "-o", "one.png"}).ExitCode,
              0);
    ASSERT_EQ(
        Render(dir.Path, {"tall.ans", "--scale", scale, "-j", "4", "-o", "four.png"}).ExitCode, 0);
    PngPicture one, four;
    ASSERT_TRUE(ReadPngFile(dir / "one.png", one));  // libpng checks the stream's Adler-32
    ASSERT_TRUE(ReadPngFile(dir / "four.png", four));
    ASSERT_EQ(one.Height, 700 * 16 * std::stoi(scale));
    EXPECT_TRUE(one.Pixels == four.Pixels);
  }
}

TEST(RenderTool, SheetShowsThreePiecesInRowsWithTitles) {
  TempDir dir;
  ASSERT_EQ(mkdir((dir / "art").c_str(), 0755), 0);
  // Three first screens of one colour each, titled by SAUCE, by a collection header, by name.
  auto screen = [](int colour) {
    std::string s = "\x1b[0;3" + std::to_string(colour) + "m";
    for (int r = 0; r < 25; ++r) s += std::string(80, '\xDB');
    return s;
  };
  WriteFileBytes(dir / "art/a.ans", screen(4) + Sauce("Blue", 25, 0));  // ANSI 4: blue
  WriteFileBytes(dir / "art/b.ans", DescribedFile("Green", screen(2)));
  WriteFileBytes(dir / "art/c.ans", screen(1));  // ANSI 1: red
  WriteDataFiles(dir / "art");                   // passed over by name
  WriteFileBytes(dir / "art/d.png", kBinary);    // left out, with a message
  WriteFileBytes(dir / "art/0.ans", kBinary);    // left out too: the others move up
  RunResult r =
      Render(dir.Path, {"--sheet", "art", "--columns", "2", "--thumb-width", "80", "-o", "s.png"});
  ASSERT_EQ(r.ExitCode, 0) << r.Stderr;
  EXPECT_NE(r.Stderr.find("d.png: left out"), std::string::npos) << r.Stderr;
  EXPECT_NE(r.Stderr.find("0.ans: left out"), std::string::npos) << r.Stderr;
  EXPECT_EQ(r.Stderr.find("Vok"), std::string::npos) << r.Stderr;
  PngPicture sheet;
  ASSERT_TRUE(ReadPngFile(dir / "s.png", sheet));
  // Thumbnails of 80x44 (720x400 reduced), 8 dots apart, titles of 16 rows 4 below.
  const int thumbHeight = 80 * 400 / 720, rowHeight = thumbHeight + 4 + 16 + 8;
  ASSERT_EQ(sheet.Width, 8 + 2 * (80 + 8));
  ASSERT_EQ(sheet.Height, 8 + 2 * rowHeight);
  struct Place {
    int X, Y;
    uint32_t Colour;
    std::string Title;
  };
  const Place places[] = {
      {8, 8, kVga[1], "Blue"}, {8 + 88, 8, kVga[2], "Green"}, {8, 8 + rowHeight, kVga[4], "c"}};
  for (const Place& p : places) {
    SCOPED_TRACE(p.Title);
    // Full blocks with their ninth columns: the thumbnail is the colour throughout.
    for (int y : {0, thumbHeight / 2, thumbHeight - 1}) {
      for (int x : {0, 40, 79}) EXPECT_EQ(sheet.At(p.X + x, p.Y + y), p.Colour) << x << "," << y;
    }
    EXPECT_EQ(sheet.At(p.X - 1, p.Y), 0u);
    EXPECT_EQ(sheet.At(p.X + 80, p.Y), 0u);
    EXPECT_EQ(sheet.At(p.X, p.Y + thumbHeight), 0u);
    // The title in the VGA font, light grey, centred under it.
    const int left = p.X + (80 - static_cast<int>(p.Title.size()) * 8) / 2;
    const int top = p.Y + thumbHeight + 4;
    for (size_t i = 0; i < p.Title.size(); ++i) {
      for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 8; ++x) {
          ASSERT_EQ(sheet.At(left + static_cast<int>(i) * 8 + x, top + y),
                    CellDot(static_cast<uint8_t>(p.Title[i]), x, y, kVga[7], 0))
              << i << " " << x << "," << y;
        }
      }
    }
  }
  // The fourth place stays empty.
  EXPECT_EQ(sheet.At(8 + 88 + 40, 8 + rowHeight + 20), 0u);
}

TEST(RenderTool, ManyFilesAtOnceWithAProgressBarOnATerminal) {
  TempDir dir;
  std::vector<std::string> args;
  for (int i = 0; i < 12; ++i) {
    std::string name = "p";
    name += std::to_string(i);
    name += ".ans";
    WriteFileBytes(dir / name, HandMadePiece(3 + i));
    args.push_back(name);
  }
  args.push_back("missing.ans");
  args.insert(args.end(), {"-d", "out"});
  RunResult quiet = Render(dir.Path, args);
  EXPECT_EQ(quiet.ExitCode, 1);  // one file missing; the others are drawn
  EXPECT_EQ(quiet.Stderr, "lumivox-render: missing.ans: No such file or directory\n");
  for (int i = 0; i < 12; ++i) {
    PngPicture png;
    ASSERT_TRUE(ReadPngFile(dir / "out/p" + std::to_string(i) + ".ans.png", png)) << i;
    EXPECT_EQ(png.Height, (3 + i) * 16);
  }
  RunResult shown = RunProgram(dir.Path, kRender, args, true);
  EXPECT_EQ(shown.ExitCode, 1);
  EXPECT_NE(shown.Stderr.find("] 13/13"), std::string::npos) << shown.Stderr;
  EXPECT_NE(shown.Stderr.find("missing.ans: No such file"), std::string::npos);
  EXPECT_NE(shown.Stderr.find("\r\x1b[K"), std::string::npos);  // the bar cleared at the end
}

TEST(RenderTool, RefusesWhatItCannotDrawOrWriteAndLeavesNothingHalf) {
  TempDir dir;
  WriteFileBytes(dir / "piece.ans", HandMadePiece(25));
  WriteFileBytes(dir / "binary.ans", kBinary);
  ASSERT_EQ(mkdir((dir / "taken.png").c_str(), 0755), 0);
  WriteFileBytes(dir / "file", "x");
  struct Case {
    std::vector<std::string> Args;
    int ExitCode;
    std::string Message;
  };
  const Case cases[] = {
      {{"piece.ans", "--max-size", "399", "-o", "x.png"}, 1, "more than the 399 allowed"},
      {{"piece.ans", "--aspect", "--max-size", "499", "-o", "x.png"}, 1, "499 allowed"},
      {{"binary.ans", "-o", "x.png"}, 1, "binary.ans: "},
      {{"nothere.ans"}, 1, "nothere.ans: No such file or directory"},
      {{"."}, 1, ".: a folder, not a file"},
      {{"piece.ans", "-o", "missing/x.png"}, 1, "missing/x.png: No such file or directory"},
      {{"piece.ans", "-o", "taken.png"}, 1, "taken.png: Is a directory"},
      {{"piece.ans", "-d", "file"}, 1, "cannot make the folder file"},
      {{"piece.ans", "piece.ans", "-d", "out"}, 2, "would both be drawn to out/piece.ans.png"},
      {{"piece.ans", "binary.ans", "-o", "x.png"}, 2, "use -d for several"},
      {{"--scale", "17", "piece.ans"}, 2, "--scale takes a number from 1 to 16"},
      {{"--font-width", "7", "piece.ans"}, 2, "--font-width takes a number from 8 to 9"},
      {{"--sheet", "nothere"}, 1, "nothere: No such file or directory"},
      {{"--bogus", "piece.ans"}, 2, "unknown option --bogus"},
      {{}, 2, "no file to draw"},
      {{"--play", "--baud", "299", "piece.ans"}, 2, "--baud takes a number from 300 to 115200"},
      {{"--play", "--baud"}, 2, "--baud takes a number"},
      {{"--play", "--max-frames", "2", "piece.ans", "-o", "x.png"}, 1, "more than 2 frames"},
      {{"--play", "--aspect", "piece.ans", "-o", "x.png"}, 1, "not --aspect"},
      {{"--play", "--sheet", "."}, 2, "--play draws files, not a sheet"},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.Args) line += a + " ";
    SCOPED_TRACE(line);
    RunResult r = Render(dir.Path, c.Args);
    EXPECT_EQ(r.ExitCode, c.ExitCode) << r.Stderr;
    EXPECT_NE(r.Stderr.find(c.Message), std::string::npos) << r.Stderr;
    // Nothing written, no temporary file left behind.
    EXPECT_EQ(FilesIn(dir.Path),
              (std::vector<std::string>{"binary.ans", "file", "piece.ans", "taken.png"}));
  }
}

// A file name's control bytes (C0, DEL, C1 raw or encoded in UTF-8) reach the terminal escaped,
// in a UTF-8 locale and in the C locale, so that no name can move the cursor or talk to the
// terminal; printable UTF-8 stays as it is where the terminal shows it.
TEST(RenderTool, NamesReachTheTerminalWithoutTheirControlBytes) {
  TempDir dir;
  const std::string name =
      "a\x1b[2J\x9b"
      "31m\xc2\x9b\x7f\xc3\xa9.ans";
  const char* saved = std::getenv("LC_ALL");
  const std::string before = saved ? saved : "";
  for (const char* locale : {"C", "C.UTF-8"}) {
    SCOPED_TRACE(locale);
    setenv("LC_ALL", locale, 1);
    RunResult r = Render(dir.Path, {name});
    EXPECT_EQ(r.ExitCode, 1) << r.Stderr;
    EXPECT_NE(r.Stderr.find("No such file or directory"), std::string::npos) << r.Stderr;
    for (char c : r.Stderr) {
      const auto byte = static_cast<unsigned char>(c);
      EXPECT_FALSE(byte < 0x20 && byte != '\n')
          << "control byte " << int{byte} << " in " << r.Stderr;
      EXPECT_NE(byte, 0x7F);
      EXPECT_NE(byte, 0x9B) << r.Stderr;
    }
    EXPECT_NE(r.Stderr.find("a\\033[2J"), std::string::npos) << r.Stderr;
    const bool utf8 = std::string(locale) == "C.UTF-8";
    EXPECT_EQ(r.Stderr.find("\xc3\xa9.ans") != std::string::npos, utf8) << r.Stderr;
  }
  if (saved) {
    setenv("LC_ALL", before.c_str(), 1);
  } else {
    unsetenv("LC_ALL");
  }
}

}  // namespace
