// The demo collection end to end through the headless host: the opening picture in its
// colours, a menu of every piece, each piece opened in the viewer, the closing picture and the
// credits, and the music captured in a WAV file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "picturefile/PngReader.h"
#include "tests/support/RunLumivox.h"
#include "tests/support/WavFile.h"
#include "tools/lumivox-demo/Pictures.h"

namespace fs = std::filesystem;

namespace {

// The demo collection's art files and descriptions, in the order the menu lists them.
const std::vector<std::pair<std::string, std::string>> kPieces = {
    {"CABIN.ANS", "Cabin in the snow"},       {"COLOURS.ANS", "All colours, fg on bg"},
    {"DESCENT.ANS", "A long way down"},       {"DESK.ANS", "A desk drawn in place"},
    {"EDGE.XB", "Out to column 80"},          {"LOGO.ANS", "Lumivox logo"},
    {"LUMIVOX.NFO", "About this collection"}, {"NEON.ANS", "Neon sign, it blinks"},
    {"OUTLINE.XB", "Outlined letters"},       {"RAINBOW.ANS", "A colour for every cell"},
    {"ROBOT.ANS", "Tin friend, with SAUCE"},  {"SUNSET.XB", "Sunset in its own colours"}};

// A copy of build/demo in a temporary folder (the module must be writable, dumps go inside).
void CopyDemo(const TempDir& dir) {
  for (const auto& e : fs::directory_iterator(std::string(LUMIVOX_BUILD_DIR) + "/demo")) {
    if (e.is_regular_file()) fs::copy_file(e.path(), dir / e.path().filename().string());
  }
}

// The display's PNG matches the picture as drawn: at sample points across the screen (taken
// relative to the PNG's size, whatever its scale) the colour is the picture's colour there,
// within what the Dac's 6-bit components lose.
void ExpectPictureShown(const std::string& pngPath, const Picture& picture) {
  PngPicture png;
  ASSERT_TRUE(ReadPngFile(pngPath, png)) << pngPath;
  const int w = png.Width, h = png.Height;
  int matches = 0, samples = 0;
  for (int sy = 1; sy < 10; ++sy) {
    for (int sx = 1; sx < 10; ++sx) {
      int px = picture.Width * sx / 10, py = picture.Height * sy / 10;
      const Rgb& want = picture.Palette[picture.Pixels[py * picture.Width + px]];
      int qx = (px * w + w / 2) / picture.Width, qy = (py * h + h / 2) / picture.Height;
      uint32_t got = png.At(qx, qy);
      ++samples;
      if (std::abs(static_cast<int>(got >> 16) - want.R) <= 8 &&
          std::abs(static_cast<int>((got >> 8) & 0xFF) - want.G) <= 8 &&
          std::abs(static_cast<int>(got & 0xFF) - want.B) <= 8) {
        ++matches;
      }
    }
  }
  EXPECT_GE(matches, samples * 9 / 10) << pngPath;
}

TEST(Demo, OpeningMenuEveryPieceAndClosingThroughTheHeadlessHost) {
  TempDir dir;
  CopyDemo(dir);
  std::string keys;
  for (size_t i = 0; i < kPieces.size(); ++i) {
    keys += (i ? ",Down," : "") + std::string("Enter,Esc");
  }
  keys += ",Esc";
  RunResult r = RunLumivox(dir.Path, {}, {{"LUMIVOX_KEYS", keys}, {"LUMIVOX_DUMP_PNG", "1"}});
  ASSERT_EQ(r.ExitCode, 0) << r.Stdout << r.Stderr;
  std::vector<Dump> dumps = ReadDumps(dir.Path);
  ASSERT_FALSE(dumps.empty());

  // The opening picture (320x200, 256 colours) and the closing one (640x480, 16 colours).
  std::vector<const Dump*> pictures;
  for (const Dump& d : dumps) {
    if (d.Kind == "fadein" && !d.Png.empty() && d.Mode != 3) pictures.push_back(&d);
  }
  ASSERT_EQ(pictures.size(), 2u);
  EXPECT_EQ(pictures[0]->Mode, 19);
  EXPECT_EQ(pictures[1]->Mode, 18);
  ExpectPictureShown(dir / "dumps" + "/" + pictures[0]->Png, DrawOpeningPicture());
  ExpectPictureShown(dir / "dumps" + "/" + pictures[1]->Png, DrawClosingPicture());

  // The menu lists every piece, in directory order, inside its window.
  const Dump* menu = nullptr;
  for (const Dump& d : dumps) {
    if (d.Kind == "key" && d.Text(8, 12, 41).find(kPieces[0].second) != std::string::npos) {
      menu = &d;
      break;
    }
  }
  ASSERT_NE(menu, nullptr) << "no menu listing " << kPieces[0].second;
  for (size_t i = 0; i < kPieces.size(); ++i) {
    EXPECT_NE(menu->Text(8 + static_cast<int>(i), 12, 41).find(kPieces[i].second),
              std::string::npos)
        << kPieces[i].second;
  }

  // Each piece opens: its title over the rule on row 8, its art in rows 9 to 24.
  for (const auto& [file, description] : kPieces) {
    const Dump* view = nullptr;
    for (const Dump& d : dumps) {
      if (d.Kind == "key" && d.Text(8).find(description) != std::string::npos) view = &d;
    }
    ASSERT_NE(view, nullptr) << file << " did not open";
    int inked = 0;
    for (int row = 9; row <= 24; ++row) {
      for (int col = 1; col <= 80; ++col) {
        if (view->Text(row, col, col) != " " || (view->Attr(col, row) & 0x70)) ++inked;
      }
    }
    EXPECT_GT(inked, 100) << file << " shows next to nothing";
    if (file == "DESK.ANS") {
      // Drawn by positions inside the window: the Notes box from window row 3, column 6, the
      // task bar on row 16, nothing scrolled.
      EXPECT_EQ(view->Text(11, 6, 6), "\u250C");
      EXPECT_EQ(view->Attr(6, 11), 0x7F);
      EXPECT_EQ(view->Text(24, 3, 7), "Start");
      EXPECT_EQ(view->Attr(3, 24), 0x20);
    }
    if (file == "NEON.ANS") {
      bool blink = false;
      for (int row = 9; row <= 24; ++row) {
        for (int col = 1; col <= 80; ++col) blink |= (view->Attr(col, row) & 0x80) != 0;
      }
      EXPECT_TRUE(blink);
    }
  }
  EXPECT_NE(r.Stdout.find("Lumivox v1.o3  Coded by Mr. Dovan"), std::string::npos) << r.Stdout;
}

TEST(Demo, TheLongScrollerReachesItsBottom) {
  TempDir dir;
  CopyDemo(dir);
  std::string keys = "Down,Down,Enter";
  for (int i = 0; i < 16; ++i) keys += ",PgDn";
  RunResult r = RunLumivox(dir.Path, {"/silent"}, {{"LUMIVOX_KEYS", keys}});
  EXPECT_EQ(r.ExitCode, 124) << r.Stderr;  // the keys ran out in the viewer
  std::vector<Dump> dumps = ReadDumps(dir.Path);
  ASSERT_FALSE(dumps.empty());
  const Dump& last = dumps.back();
  bool bottom = false;
  for (int row = 9; row <= 24; ++row) {
    bottom |= last.Text(row).find("press Esc to swim back up") != std::string::npos;
  }
  EXPECT_TRUE(bottom);
}

TEST(Demo, TheMusicPlaysFromTheOpeningToTheCredits) {
  TempDir dir;
  CopyDemo(dir);
  RunResult r =
      RunLumivox(dir.Path, {}, {{"LUMIVOX_KEYS", "Esc"}, {"LUMIVOX_AUDIO", dir / "music.wav"}});
  ASSERT_EQ(r.ExitCode, 0) << r.Stdout << r.Stderr;
  WavData wav;
  std::string error;
  ASSERT_TRUE(ReadWav(dir / "music.wav", wav, error)) << error;
  ASSERT_GT(wav.Frames(), static_cast<size_t>(wav.Rate) * 8) << "less than the two pictures";
  double energy = 0;
  for (int16_t s : wav.Samples) energy += static_cast<double>(s) * s;
  EXPECT_GT(std::sqrt(energy / wav.Samples.size()), 500.0) << "the WAV is all but silent";
}

}  // namespace
