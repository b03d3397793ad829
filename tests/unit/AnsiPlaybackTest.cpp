// The ANSI reader stepped as the bytes arrive: which byte makes each frame and what the screen
// then shows, on small hand-made pieces, and the last frame against the whole reading on the
// corpus.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "art/AnsiPlayback.h"
#include "art/ArtReader.h"
#include "tests/support/Corpus.h"
#include "tests/support/Prerequisites.h"

namespace {

struct Frame {
  size_t Offset;                  // bytes read when the screen changed
  std::vector<std::string> Rows;  // the screen's glyphs, blanks at the end of a row left out
  bool operator==(const Frame&) const = default;
};

std::vector<std::string> ScreenRows(const AnsiPlayback& play, int rows) {
  std::vector<ArtCell> cells;
  play.Screen(rows, cells);
  std::vector<std::string> out;
  for (int y = 0; y < rows; ++y) {
    std::string row;
    for (int x = 0; x < play.Width(); ++x)
      row += static_cast<char>(cells[y * play.Width() + x].Glyph);
    row.erase(row.find_last_not_of(' ') + 1);
    out.push_back(row);
  }
  while (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}

SauceRecord NoSauce(const std::string& bytes) {
  SauceRecord sauce;
  sauce.ContentEnd = bytes.size();
  return sauce;
}

std::vector<Frame> Frames(const std::string& bytes) {
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  AnsiPlayback play(data, bytes.size(), NoSauce(bytes));
  std::vector<Frame> frames;
  while (play.Step()) frames.push_back({play.Offset(), ScreenRows(play, 25)});
  EXPECT_TRUE(play.Ended());
  return frames;
}

TEST(AnsiPlayback, DrawsARowMovesHomeAndRedrawsIt) {
  const std::vector<Frame> expected = {{1, {"A"}},   {2, {"AB"}},  {3, {"ABC"}},
                                       {7, {"XBC"}}, {8, {"XYC"}}, {9, {"XYZ"}}};
  EXPECT_EQ(Frames("ABC\x1b[HXYZ"), expected);
}

TEST(AnsiPlayback, AGlyphDrawnOverItselfMakesNoFrame) {
  const std::vector<Frame> expected = {{1, {"A"}}, {6, {"AB"}}};
  EXPECT_EQ(Frames("A\x1b[HAB"), expected);
}

TEST(AnsiPlayback, AClearInTheMiddleBlanksTheScreenAsAFrame) {
  const std::vector<Frame> expected = {{1, {"A"}}, {2, {"AB"}}, {6, {}}, {7, {"C"}}};
  EXPECT_EQ(Frames("AB\x1b[2JC"), expected);
  // A clear of a screen that is blank already changes nothing.
  const std::vector<Frame> blank = {{5, {"C"}}};
  EXPECT_EQ(Frames("\x1b[2JC"), blank);
}

TEST(AnsiPlayback, ALineFeedOffTheLastRowScrollsTheScreen) {
  std::string bytes;
  for (int i = 0; i < 25; ++i) bytes += (i ? "\r\n" : "") + std::string("L") + std::to_string(i);
  const size_t filled = bytes.size();
  bytes += "\r\nX";
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  AnsiPlayback play(data, bytes.size(), NoSauce(bytes));
  while (play.Offset() < filled) ASSERT_TRUE(play.Step());
  EXPECT_EQ(play.ScreenTop(), 0);
  ASSERT_TRUE(play.Step());  // the line feed: every row moves up one
  EXPECT_EQ(play.Offset(), filled + 2);
  EXPECT_EQ(play.ScreenTop(), 1);
  std::vector<std::string> rows = ScreenRows(play, 25);
  ASSERT_EQ(rows.size(), 24u);
  EXPECT_EQ(rows.front(), "L1");
  EXPECT_EQ(rows.back(), "L24");
  ASSERT_TRUE(play.Step());
  rows = ScreenRows(play, 25);
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows.back(), "X");
  EXPECT_FALSE(play.Step());
}

TEST(AnsiPlayback, AdvanceStopsAtTheLimitOrTheChange) {
  const std::string bytes = "\x1b[1;1HAB";
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  AnsiPlayback play(data, bytes.size(), NoSauce(bytes));
  EXPECT_FALSE(play.Advance(3));  // inside the sequence: nothing to show yet
  EXPECT_EQ(play.Offset(), 3u);
  EXPECT_TRUE(play.Advance(100));
  EXPECT_EQ(play.Offset(), 7u);
  EXPECT_EQ(ScreenRows(play, 25), std::vector<std::string>{"A"});
}

TEST(AnsiPlayback, EndsAtACtrlZAndAtOnceWhenNothingIsDrawn) {
  const std::string bytes =
      "A\x1a"
      "B";
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  AnsiPlayback play(data, bytes.size(), NoSauce(bytes));
  EXPECT_TRUE(play.Step());
  EXPECT_FALSE(play.Step());
  EXPECT_EQ(play.End(), 1u);
  EXPECT_TRUE(play.Ended());
  EXPECT_EQ(Frames("\x1b[0m\x1b[5;5H\r\n\x1b[s"), std::vector<Frame>{});
}

// A stream far longer than the canvas may hold keeps playing in bounded memory: rows far above
// the screen go, and the screen shows the last lines.
TEST(AnsiPlayback, AnEndlessStreamKeepsPlayingInBoundedMemory) {
  std::string bytes;
  const int lines = kArtMaxRows + 5000;
  for (int i = 0; i < lines; ++i) bytes += "line " + std::to_string(i) + "\r\n";
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  AnsiPlayback play(data, bytes.size(), NoSauce(bytes));
  size_t frames = 0;
  while (play.Step()) {
    ++frames;
    ASSERT_LE(play.Canvas().Height, 2 * kPlaybackKeptRows + 50);
  }
  EXPECT_GT(frames, static_cast<size_t>(lines));
  EXPECT_EQ(play.ScreenTop(), lines - 24);
  const std::vector<std::string> rows = ScreenRows(play, 25);
  ASSERT_EQ(rows.size(), 24u);
  EXPECT_EQ(rows.back(), "line " + std::to_string(lines - 1));
}

// Played to its end, every ANSI piece of the corpus leaves the canvas the whole reading gives
// (free colours aside, which the playback draws in the VGA's nearest), and its last screen is
// those rows of it.
TEST(AnsiPlayback, TheLastFrameIsTheWholeReadingOnTheCorpus) {
  const std::filesystem::path dir = CorpusFolder("ansi");
  if (!std::filesystem::is_directory(dir)) SKIP_WITHOUT(CorpusMissing("ansi"));
  int pieces = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    const SauceRecord sauce = ReadSauce(data, bytes.size());
    if (DetectArtFormat(entry.path().filename().string(), data, bytes.size(), sauce) !=
        ArtFormat::Ansi)
      continue;
    ArtCanvas whole;
    std::string reason;
    ReadAnsiArt(data, bytes.size(), sauce, whole, reason);
    if (!whole.Palette.empty()) continue;  // free colours in a palette of the piece's own
    SCOPED_TRACE(entry.path().string());
    AnsiPlayback play(data, bytes.size(), sauce);
    while (play.Step()) {
    }
    ASSERT_EQ(play.Canvas().Height, whole.Height);
    EXPECT_EQ(play.Canvas().Width, whole.Width);
    EXPECT_EQ(play.Canvas().IceColours, whole.IceColours);
    EXPECT_TRUE(play.Canvas().Cells == whole.Cells);
    std::vector<ArtCell> screen;
    play.Screen(25, screen);
    for (int y = 0; y < 25; ++y) {
      for (int x = 0; x < whole.Width; ++x) {
        const int64_t row = play.ScreenTop() + y;
        const ArtCell expected =
            row < whole.Height ? whole.At(x, static_cast<int>(row)) : ArtCell{};
        ASSERT_EQ(screen[static_cast<size_t>(y) * whole.Width + x], expected) << x << "," << y;
      }
    }
    ++pieces;
  }
  EXPECT_GT(pieces, 20);
}

}  // namespace
