// lumivox-render --play: the VGA frames a playback shows at a modem's speed on hand-made
// pieces, their times and delays, and the APNG written from them frame by frame against the
// screens drawn live at the same moments.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "art/ArtReader.h"
#include "platform/pc/TextCells.h"
#include "tests/support/ApngFrames.h"
#include "tools/lumivox-render/PlayFrames.h"
#include "tools/lumivox-render/PlayPicture.h"

namespace {

const uint8_t* Data(const std::string& s) {
  return reinterpret_cast<const uint8_t*>(s.data());
}

SauceRecord NoSauce(const std::string& bytes) {
  SauceRecord sauce;
  sauce.ContentEnd = bytes.size();
  return sauce;
}

struct Shown {
  int64_t Tick;
  std::string Top;  // the first row's glyphs, blanks at the end left out
  bool operator==(const Shown&) const = default;
};

std::vector<Shown> Frames(const std::string& bytes, int64_t baud) {
  PlayFrames frames(Data(bytes), bytes.size(), NoSauce(bytes), baud, 25, false);
  std::vector<Shown> out;
  while (frames.Next()) {
    std::string row;
    for (int x = 0; x < frames.Width(); ++x) row += static_cast<char>(frames.Screen()[x].Glyph);
    row.erase(row.find_last_not_of(' ') + 1);
    out.push_back({frames.Tick(), row});
  }
  return out;
}

// Byte k shows at the first VGA frame at or after k x 10 / baud seconds: that frame's time
// (tick x 500 / 35043 s) is not before it, and the frame before's is.
TEST(PlayTiming, AByteShowsAtTheFirstVgaFrameAfterItArrives) {
  for (const int64_t baud : {300, 2400, 9600, 14400, 115200}) {
    for (int64_t k = 1; k < 5000; k += 7) {
      const int64_t tick = TickOfByte(k, baud);
      // tick x 500 / 35043 >= k x 10 / baud, in whole numbers.
      EXPECT_GE(tick * 500 * baud, k * 10 * 35043) << baud << " " << k;
      EXPECT_LT((tick - 1) * 500 * baud, k * 10 * 35043) << baud << " " << k;
      EXPECT_GE(BytesByTick(tick, baud), k);
      EXPECT_LT(BytesByTick(tick - 1, baud), k);
    }
  }
}

TEST(PlayFrames, DrawsARowMovesHomeAndRedrawsItAByteAFrameAt300) {
  const std::vector<Shown> expected = {{0, ""},
                                       {TickOfByte(1, 300), "A"},
                                       {TickOfByte(2, 300), "AB"},
                                       {TickOfByte(3, 300), "ABC"},
                                       {TickOfByte(7, 300), "XBC"},
                                       {TickOfByte(8, 300), "XYC"},
                                       {TickOfByte(9, 300), "XYZ"}};
  EXPECT_EQ(Frames("ABC\x1b[HXYZ", 300), expected);
}

TEST(PlayFrames, AClearInTheMiddleIsAFrameOfItsOwn) {
  const std::vector<Shown> expected = {{0, ""},
                                       {TickOfByte(1, 300), "A"},
                                       {TickOfByte(2, 300), "AB"},
                                       {TickOfByte(6, 300), ""},
                                       {TickOfByte(7, 300), "C"}};
  EXPECT_EQ(Frames("AB\x1b[2JC", 300), expected);
}

TEST(PlayFrames, FasterThanTheVgaTheBytesOfAFrameShowTogether) {
  // At 14400 twenty characters arrive in a VGA frame.
  const std::vector<Shown> expected = {{0, ""}, {1, "ABC"}};
  EXPECT_EQ(Frames("ABC", 14400), expected);
  // A glyph drawn and rubbed out within a frame shows nothing.
  EXPECT_EQ(Frames("A\b \b", 14400), (std::vector<Shown>{{0, ""}}));
  // At max the piece shows whole at once.
  EXPECT_EQ(Frames("ABC\x1b[HXYZ", 0), (std::vector<Shown>{{0, "XYZ"}}));
}

TEST(PlayFrames, AScrollOffTheLastRowMovesTheScreen) {
  std::string bytes;
  for (int i = 0; i < 26; ++i) {
    bytes += 'L';
    bytes += std::to_string(i);
    bytes += "\r\n";
  }
  const std::vector<Shown> frames = Frames(bytes, 115200);
  ASSERT_GE(frames.size(), 2u);
  EXPECT_EQ(frames.back().Top, "L2");  // 26 line ends: two rows gone off the top
  EXPECT_EQ(frames.back().Tick, TickOfByte(static_cast<int64_t>(bytes.size()), 115200));
}

TEST(PlayFrames, BlinkingCellsTurnEverySixteenFramesWhileThePieceArrives) {
  std::string bytes = "\x1b[5mA\x1b[0m";
  for (int i = 0; i < 30; ++i) bytes += "\x1b[s";  // nothing more to see
  PlayFrames frames(Data(bytes), bytes.size(), NoSauce(bytes), 300, 25, true);
  std::vector<int64_t> ticks;
  std::vector<bool> phases;
  while (frames.Next()) {
    ticks.push_back(frames.Tick());
    phases.push_back(frames.BlinkShown());
  }
  const int64_t shown = TickOfByte(5, 300), last = TickOfByte(int64_t(bytes.size()), 300);
  ASSERT_GE(ticks.size(), 3u);
  EXPECT_EQ(ticks[1], shown);
  for (size_t i = 2; i < ticks.size(); ++i) {
    EXPECT_EQ(ticks[i] % 16, 0);
    EXPECT_EQ(ticks[i], ticks[i - 1] + (i == 2 ? 16 - shown % 16 : 16));
    EXPECT_NE(phases[i], phases[i - 1]);
  }
  EXPECT_GT(ticks.back() + 16, last - 1);  // turns until the piece's end
}

TEST(PlayFrameDelay, ExactInVgaFramesElseCountedFromTheStart) {
  uint16_t n = 0, d = 0;
  PlayFrameDelay(10, 13, n, d);
  EXPECT_EQ(n, 1500);
  EXPECT_EQ(d, 35043);
  // Long gaps in milliseconds, rounded from the start so that they add up to the time.
  int64_t total = 0;
  for (int64_t tick = 0; tick < 100000; tick += 1000) {
    PlayFrameDelay(tick, tick + 1000, n, d);
    ASSERT_EQ(d, 1000);
    total += n;
  }
  EXPECT_EQ(total, (int64_t{100000} * 500000 + 35043 / 2) / 35043);
}

// The picture written from a piece: as many frames as the playback has, each the screen drawn
// live at its moment, each delayed until the next.
TEST(PlayPicture, EveryFrameIsTheLiveScreenAtItsMoment) {
  LoadVgaLook();
  std::string bytes;
  for (int i = 0; i < 30; ++i) {
    char row[32];
    std::snprintf(row, sizeof row, "\x1b[%d;%dmrow %d\r\n", 31 + i % 7, 40 + i % 3, i);
    bytes += row;
    if (i == 12) bytes += "\x1b[2J";
    if (i == 20) bytes += "\x1b[H\x1b[1;33mhome again";
  }
  SourcePiece piece;
  std::string reason;
  ASSERT_TRUE(ReadArtFile("t.ans", Data(bytes), bytes.size(), piece.Art, reason)) << reason;
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  PictureOptions options;
  PlayOptions play;
  play.Baud = 2400;
  std::string error;
  ASSERT_TRUE(WritePlayPicture(piece, bytes, options, play, file, error)) << error;
  std::string png;
  std::rewind(file);
  for (int c; (c = std::fgetc(file)) != EOF;) png += static_cast<char>(c);
  std::fclose(file);
  int width = 0, height = 0;
  std::vector<ApngFrame> written;
  ASSERT_TRUE(ReadApngFrames(png, width, height, written));

  TextLook look;
  ASSERT_TRUE(
      CanvasLook(piece.Art.Canvas, PictureDotsPerCell(piece.Art.Canvas, options), look, error));
  PlayFrames frames(Data(bytes), bytes.size(), piece.Art.Sauce, 2400, 25, false);
  std::vector<std::vector<uint32_t>> live;
  std::vector<int64_t> ticks;
  while (frames.Next()) {
    std::vector<uint32_t> dots(static_cast<size_t>(width) * height);
    DrawTextCells(reinterpret_cast<const uint8_t*>(frames.Screen().data()), 80, 25, look,
                  dots.data(), width);
    live.push_back(std::move(dots));
    ticks.push_back(frames.Tick());
  }
  EXPECT_EQ(width, 80 * TextCellWidth(look));
  EXPECT_EQ(height, 25 * 16);
  ASSERT_EQ(written.size(), live.size());
  EXPECT_GT(live.size(), 50u);
  for (size_t i = 0; i < live.size(); ++i) {
    ASSERT_TRUE(written[i].Dots == live[i]) << "frame " << i << " at tick " << ticks[i];
    if (i + 1 < live.size()) {
      uint16_t n = 0, d = 0;
      PlayFrameDelay(ticks[i], ticks[i + 1], n, d);
      EXPECT_EQ(written[i].DelayNumerator, n);
      EXPECT_EQ(written[i].DelayDenominator, d);
    }
  }
  // Refused past the cap, before anything is written.
  play.MaxFrames = 10;
  file = std::tmpfile();
  EXPECT_FALSE(WritePlayPicture(piece, bytes, options, play, file, error));
  EXPECT_NE(error.find("more than 10 frames"), std::string::npos) << error;
  EXPECT_EQ(std::ftell(file), 0);
  std::fclose(file);
}

}  // namespace
