// The art engine against ansilove, a peer that renders the same files: every ANSI file of the
// corpus, cell by cell, within a limit per file that names where ansilove is wrong; and small
// files that show each of ansilove's faults alone. Skipped where ansilove is not installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "art/ArtReader.h"
#include "art/Sauce.h"
#include "tests/support/Corpus.h"
#include "tests/support/Prerequisites.h"
#include "tests/support/TempDir.h"
#include "tools/ansilove-cells/AnsiloveCells.h"

namespace {

struct Ansilove {
  std::string Program;
  AnsiloveGlyphs Glyphs;
  std::string Error;
};

// ansilove and its glyphs, learnt once.
const Ansilove& TheAnsilove(const TempDir& dir) {
  static Ansilove a = [&dir] {
    Ansilove found;
    found.Program = FindAnsilove();
    if (found.Program.empty()) {
      found.Error = "ansilove is not installed (scripts/setup installs it)";
    } else if (!LearnAnsiloveGlyphs(found.Program, dir.Path, found.Glyphs, found.Error)) {
      found.Error = "cannot learn ansilove's glyphs: " + found.Error;
    }
    return found;
  }();
  return a;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Reads the file with the engine and compares; the number of differing cells, or -1.
int Differing(const Ansilove& a, const std::string& path, const TempDir& dir, CellComparison& c) {
  const std::string bytes = ReadBytes(path);
  ArtPiece piece;
  std::string reason;
  if (!ReadArtFile(path, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), piece,
                   reason)) {
    ADD_FAILURE() << path << ": the engine does not read it: " << reason;
    return -1;
  }
  std::string error;
  if (!CompareWithAnsilove(a.Program, a.Glyphs, path, piece.Canvas, dir.Path, c, error)) {
    ADD_FAILURE() << path << ": " << error;
    return -1;
  }
  return c.Differing;
}

std::string Described(const CellComparison& c) {
  std::string text = "rows: engine " + std::to_string(c.EngineRows) + ", ansilove " +
                     std::to_string(c.AnsiloveRows);
  for (const std::string& e : c.Examples) text += "\n  " + e;
  return text;
}

// Respellings of a file that mean the same under ECMA-48 and DOS's console, into forms that
// ansilove draws right. The engine reads each respelled file into the same canvas as the
// original, and ansilove's picture of it must then equal that canvas in every cell: so the whole
// difference on the original lies in what was respelled.
using Respelling = std::string (*)(const std::string&);

// Control strings (DCS, OSC, SOS, PM, APC up to their terminator) show nothing: left out.
std::string WithoutControlStrings(const std::string& in) {
  std::string out;
  for (size_t i = 0; i < in.size();) {
    if (in[i] == '\x1b' && i + 1 < in.size() && std::strchr("P]X^_", in[i + 1]) != nullptr) {
      const bool osc = in[i + 1] == ']';
      size_t j = i + 2;
      while (j < in.size() && !(in[j] == '\x1b' && j + 1 < in.size() && in[j + 1] == '\\') &&
             !(osc && in[j] == '\a')) {
        ++j;
      }
      i = j + (j < in.size() && in[j] == '\a' ? 1 : 2);
      continue;
    }
    out += in[i++];
  }
  return out;
}

// A glyph followed by REP (ESC[nb): the glyph n more times.
std::string RepeatsWrittenOut(const std::string& in) {
  static const std::regex rep("(.)\x1b\\[([0-9]+)b");
  std::string out;
  auto last = in.cbegin();
  for (std::sregex_iterator m(in.cbegin(), in.cend(), rep), end; m != end; ++m) {
    out.append(last, (*m)[0].first);
    out.append(1 + std::stoul((*m)[2].str()), (*m)[1].str()[0]);
    last = (*m)[0].second;
  }
  return out.append(last, in.cend());
}

// The SAUCE record (with its comment block and Ctrl-Z) is no picture: left out.
std::string WithoutSauce(const std::string& in) {
  const SauceRecord sauce = ReadSauce(reinterpret_cast<const uint8_t*>(in.data()), in.size());
  return in.substr(0, sauce.ContentEnd);
}

// TAB in text whose only sequences are CSI: a cursor-forward to the next multiple of 8.
std::string TabsAsCursorForward(const std::string& in) {
  static const std::regex csi("^\x1b\\[[0-9;]*[@-~]");
  std::string out;
  int column = 0;
  for (size_t i = 0; i < in.size();) {
    std::smatch m;
    if (in[i] == '\x1b' &&
        std::regex_search(in.cbegin() + static_cast<ptrdiff_t>(i), in.cend(), m, csi)) {
      out += m.str();
      i += m.length();
      continue;
    }
    if (in[i] == '\r' || in[i] == '\n') {
      column = 0;
    } else if (in[i] == '\t') {
      const int to = (column / 8 + 1) * 8;
      out.append("\x1b[").append(std::to_string(to - column)).append("C");
      column = to;
      ++i;
      continue;
    } else {
      ++column;
    }
    out += in[i++];
  }
  return out;
}

// ESC[m is ESC[0m; and an SGR 1 while bold is already on changes nothing, so it goes.
std::string SgrSpelledOut(const std::string& in) {
  static const std::regex sgr("\x1b\\[([0-9;]*)m");
  std::string out;
  bool bold = false;
  auto last = in.cbegin();
  for (std::sregex_iterator m(in.cbegin(), in.cend(), sgr), end; m != end; ++m) {
    out.append(last, (*m)[0].first);
    last = (*m)[0].second;
    std::string kept;
    std::stringstream parameters((*m)[1].str());
    std::string p;
    bool any = false;
    while (std::getline(parameters, p, ';') || !any) {
      any = true;
      const int value = p.empty() ? 0 : std::stoi(p);
      if (value == 0 || value == 22) bold = false;
      if (value == 1 && bold) continue;
      if (value == 1) bold = true;
      if (!kept.empty()) kept += ';';
      kept += std::to_string(value);
    }
    if (!kept.empty()) out.append("\x1b[").append(kept).append("m");
  }
  return out.append(last, in.cend());
}

// The corpus files where the engine and ansilove differ, by how many cells at most, and why:
// in each, ansilove breaks a rule that DOS's ANSI.SYS, ECMA-48 and the art itself follow (the
// faults are shown one by one in AnsiloveFaults below), and where the respellings say, they
// account for every differing cell. Every other file agrees in every cell.
struct KnownDifference {
  int Cells;
  const char* Reason;
  std::vector<Respelling> Respellings;  // empty: the fault cannot be respelled away
};

const std::map<std::string, KnownDifference> kKnownDifferences = {
    {"icy_cp_1.ans",
     {111,
      "ansilove ignores ESC[m (reset), so bold carries into the text after it, and turns bold "
      "off at an SGR 1 while bold is on",
      {SgrSpelledOut}}},
    {"icy_issue_158.ans",
     {848,
      "ansilove ignores ESC[K (the status bars' blue to the end of the line) and has no screen: "
      "the art's 25th line ends in CR LF, the screen scrolls a row, and the BBS menu placed "
      "with absolute positions after it lands a row lower than ansilove puts it",
      {}}},
    {"icy_palette.ans",
     {3840,
      "ansilove draws a DCS control string (a font for the terminal) as 48 rows of text",
      {WithoutControlStrings}}},
    {"icy_rocket.ans",
     {75,
      "ansilove ignores REP (ESC[4b repeats the last glyph), so the rest of two rows shift 4 "
      "columns left",
      {RepeatsWrittenOut}}},
    {"icy_sixel.ans",
     {62007, "ansilove draws a DCS sixel picture as 751 rows of text", {WithoutControlStrings}}},
    {"moeb_alpha-king-masked.ans",
     {160,
      "the SAUCE record has no Ctrl-Z before it: ansilove draws the comment block and the "
      "record as two rows of text",
      {WithoutSauce}}},
    {"moeb_changelog.ans",
     {18,
      "ansilove moves TAB 8 columns on instead of to the next multiple of 8 (the changelog's "
      "centred separators)",
      {TabsAsCursorForward}}},
};

TEST(AnsiloveCompare, EveryCorpusFileAgreesExceptWhereAnsiloveIsWrong) {
  TempDir dir;
  const Ansilove& a = TheAnsilove(dir);
  if (!a.Error.empty()) SKIP_WITHOUT(a.Error);
  const std::string folder = CorpusFolder("ansi");
  if (!std::filesystem::is_directory(folder)) SKIP_WITHOUT(CorpusMissing("ansi"));
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.is_regular_file() && entry.path().filename() != "MANIFEST.tsv") {
      files.push_back(entry.path().string());
    }
  }
  // And the ANSI and text files among the other formats' (a broken SAUCE record, a DIZ).
  const std::string formats = CorpusFolder("formats");
  if (std::filesystem::is_directory(formats)) {
    for (const auto& entry : std::filesystem::directory_iterator(formats)) {
      const std::string ext = entry.path().extension().string();
      if (ext == ".ANS" || ext == ".ans" || ext == ".ASC" || ext == ".DIZ") {
        files.push_back(entry.path().string());
      }
    }
  }
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty());
  for (const std::string& path : files) {
    const std::string name = std::filesystem::path(path).filename().string();
    CellComparison c;
    const int differing = Differing(a, path, dir, c);
    if (differing < 0) continue;
    auto known = kKnownDifferences.find(name);
    const int limit = known == kKnownDifferences.end() ? 0 : known->second.Cells;
    EXPECT_LE(differing, limit) << name << ": " << differing << " cells differ from ansilove, "
                                << limit << " allowed\n"
                                << Described(c);
  }
}

bool ReadCanvas(const std::string& name, const std::string& bytes, ArtCanvas& canvas) {
  ArtPiece piece;
  std::string reason;
  if (!ReadArtFile(name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), piece,
                   reason)) {
    return false;
  }
  canvas = piece.Canvas;
  return true;
}

TEST(AnsiloveCompare, RespellingsAccountForEveryDifference) {
  TempDir dir;
  const Ansilove& a = TheAnsilove(dir);
  if (!a.Error.empty()) SKIP_WITHOUT(a.Error);
  const std::string folder = CorpusFolder("ansi");
  if (!std::filesystem::is_directory(folder)) SKIP_WITHOUT(CorpusMissing("ansi"));
  for (const auto& [name, known] : kKnownDifferences) {
    if (known.Respellings.empty()) continue;
    const std::string original = ReadBytes(folder + "/" + name);
    std::string respelled = original;
    for (Respelling respell : known.Respellings) respelled = respell(respelled);
    ASSERT_NE(respelled, original) << name;
    ArtCanvas canvas, again;
    ASSERT_TRUE(ReadCanvas(name, original, canvas)) << name;
    ASSERT_TRUE(ReadCanvas(name, respelled, again)) << name;
    EXPECT_EQ(again.Width, canvas.Width) << name;
    EXPECT_EQ(again.Height, canvas.Height) << name;
    EXPECT_TRUE(again.Cells == canvas.Cells) << name << ": the respelling changes the picture";
    const std::string path = dir / "respelled.ans";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << respelled;
    CellComparison c;
    std::string error;
    ASSERT_TRUE(CompareWithAnsilove(a.Program, a.Glyphs, path, canvas, dir.Path, c, error))
        << error;
    EXPECT_EQ(c.Differing, 0) << name << " respelled\n" << Described(c);
  }
}

// Each of ansilove's faults alone: a few bytes, the engine's reading of them (the rule the
// unit tests hold it to), and the cells where ansilove's picture differs because of the fault.
struct Fault {
  const char* What;
  std::string Bytes;
  int Cells;
};

std::string WithSauce(const std::string& art, bool ctrlZ) {
  std::string record(128, '\0');
  record.replace(0, 12, "SAUCE00Title");
  record[94] = 1;
  record[95] = 1;
  record[96] = 80;
  std::string file = art;
  if (ctrlZ) file += '\x1a';
  return file + record;
}

TEST(AnsiloveCompare, AnsiloveFaults) {
  TempDir dir;
  const Ansilove& a = TheAnsilove(dir);
  if (!a.Error.empty()) SKIP_WITHOUT(a.Error);
  const Fault faults[] = {
      {"a bare CR goes back to column 1: ansilove ignores it", "abcd\rX", 2},
      {"ESC[K erases to the end of the line: ansilove ignores it", "abcdef\x1b[3D\x1b[K", 3},
      {"ESC[m resets the colours: ansilove ignores it", "x\x1b[1;31ma\x1b[mb", 1},
      {"an empty parameter is 0: ansilove ignores it", "x\x1b[1;31ma\x1b[;32mb", 1},
      {"SGR 1 while bold stays bold: ansilove turns bold off", "\x1b[1;33ma\x1b[1mb", 1},
      {"ESC[E is the next line: ansilove ignores it", "ab\x1b[Ec", 81},
      {"ESC[F is the previous line: ansilove ignores it", "ab\r\ncd\x1b[Fe", 2},
      {"ESC[G is a column: ansilove ignores it", "abc\x1b[2GX", 3},
      {"ESC[d is a row: ansilove ignores it", "ab\x1b[3dc", 82},
      {"TAB goes to the next multiple of 8: ansilove moves 8 columns", "ab\tc", 2},
      {"BS steps back: ansilove draws a glyph", "ab\bc", 3},
      {"REP repeats the last glyph: ansilove ignores it", "a\x1b[3bc", 4},
      {"ESC 7 and ESC 8 save and restore the cursor: ansilove draws 7 and 8",
       "ab\x1b"
       "7cd\x1b"
       "8X",
       5},
      {"a sequence it does not know: ansilove eats the text after it", "a\x1b[5zbcdef", 5},
      {"a long SGR: ansilove draws its parameters as text", "\x1b[0;1;5;31;44;7;27mG", 17},
      {"a DCS control string is not text: ansilove draws it", "a\x1bPq#0;2~\x1b\\b", 9},
      {"an OSC control string is not text: ansilove draws it", "a\x1b]0;hi\ab", 7},
      {"a SAUCE record without a Ctrl-Z is no art: ansilove loses the art's last byte",
       WithSauce("art", false), 1},
      {"a cursor forward stops at the last column: ansilove wraps", "a\x1b[200Cb", 81},
      {"xterm 256-colour and 24-bit SGR set colours: ansilove ignores them",
       "\x1b[38;2;170;0;0mA\x1b[48;2;0;0;170mB\x1b[38;5;12mC\x1b[38:5:12mD", 4},
  };
  for (const Fault& f : faults) {
    const std::string path = dir / "fault.ans";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << f.Bytes;
    CellComparison c;
    EXPECT_EQ(Differing(a, path, dir, c), f.Cells) << f.What << "\n" << Described(c);
  }
  // And where the two agree: a SAUCE record after a Ctrl-Z, with its comment block.
  std::string commented =
      "art\x1a"
      "COMNT" +
      std::string(64, 'c') + WithSauce("", false);
  commented[commented.size() - 128 + 104] = 1;
  const std::string path = dir / "agree.ans";
  std::ofstream(path, std::ios::binary | std::ios::trunc) << commented;
  CellComparison c;
  EXPECT_EQ(Differing(a, path, dir, c), 0) << Described(c);
}

}  // namespace
