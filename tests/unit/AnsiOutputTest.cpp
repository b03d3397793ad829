// The ANSI channels: batching that makes no difference on the screen, write line through the
// interpreter, the input channel that delivers nothing, the SnowGuard decision, and every art
// file of the corpus through AnsiOutput in the viewer's window.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "console/AnsiInterpreter.h"
#include "console/AnsiOutput.h"
#include "console/TextConsole.h"
#include "platform/TextFile.h"
#include "platform/pc/Pc.h"
#include "tests/support/Corpus.h"
#include "tests/support/Prerequisites.h"
#include "tests/support/ScreenSnapshot.h"
#include "tests/support/TestMachine.h"

namespace {

// 200 characters whose sequences straddle the 128th: a sequence opens at 125 and ends at 131.
std::string TwoHundred() {
  std::string s;
  while (s.size() < 124) s += "ab\x1b[1;3" + std::to_string(s.size() % 8) + "mcd\r\n";
  s.resize(124);
  s += "\x1b[33;44m";
  while (s.size() < 200) s += "\xdb\xb1\x1b[2C";
  s.resize(200);
  return s;
}

TEST(AnsiOutput, TwoHundredCharactersEqualWritesOf128And72) {
  std::string text = TwoHundred();
  ASSERT_EQ(text.substr(124, 3), "\x1b[3");
  StartTestMachine();
  SetTextWindow(5, 3, 40, 10);
  AnsiWrite(text);
  ScreenSnapshot whole = TakeScreenSnapshot();

  StartTestMachine();
  SetTextWindow(5, 3, 40, 10);
  AnsiWrite(text.substr(0, 128));
  AnsiWrite(text.substr(128));
  EXPECT_EQ(SnapshotDifference(whole, TakeScreenSnapshot()), "");

  StartTestMachine();
  SetTextWindow(5, 3, 40, 10);
  for (char c : text) AnsiWrite(std::string_view(&c, 1));
  EXPECT_EQ(SnapshotDifference(whole, TakeScreenSnapshot()), "");
}

TEST(AnsiOutput, EveryWriteReachesTheScreenBeforeItReturns) {
  StartTestMachine();
  AnsiWrite("\x1b[31mred");
  EXPECT_EQ(AnsiOutput.Fill, 0);
  EXPECT_EQ(RowText(1, 1, 3), "red");
  ConsoleWrite("!");
  EXPECT_EQ(RowText(1, 1, 4), "red!");
  EXPECT_EQ(CellAttr(4, 1), 0x04) << "both channels share the attribute";
}

TEST(AnsiOutput, WriteLineAtTheBottomScrollsAndWriteDoesNot) {
  StartTestMachine();
  SetTextWindow(1, 9, 80, 24);
  MoveCursor(1, 16);
  AnsiWrite("last");
  EXPECT_EQ(RowText(24, 1, 4), "last");
  AnsiWriteLine("!");
  EXPECT_EQ(RowText(23, 1, 5), "last!");
  EXPECT_EQ(RowText(24, 1, 5), "     ");
  int column, row;
  CursorAt(column, row);
  EXPECT_EQ(column, 1);
  EXPECT_EQ(row, 24);
}

TEST(AnsiInput, DeliversTheEndOfTheInputAtOnce) {
  StartTestMachine();
  EXPECT_EQ(AnsiInput.State, ChannelState::OpenForInput);
  EXPECT_EQ(AnsiOutput.State, ChannelState::OpenForOutput);
  char buffer[16];
  EXPECT_EQ(ChannelRead(AnsiInput, buffer, sizeof buffer), 0u);
  EXPECT_EQ(AnsiInput.State, ChannelState::OpenForInput);
  ChannelWrite(AnsiInput, "never shown");
  EXPECT_EQ(RowText(1, 1, 5), "     ");
}

TEST(AnsiOutput, ClosedChannelTakesNothingAndOpensAgain) {
  StartTestMachine();
  DeviceChannel channel;
  BindToInterpreter(channel);
  EXPECT_EQ(channel.State, ChannelState::Closed);
  ChannelWrite(channel, "x");
  EXPECT_EQ(CellChar(1, 1), ' ');
  OpenChannel(channel, OpenMode::Appending);
  ChannelWrite(channel, "y");
  EXPECT_EQ(CellChar(1, 1), 'y');
  ChannelClose(channel);
  EXPECT_EQ(channel.State, ChannelState::Closed);
  ChannelWrite(channel, "z");
  EXPECT_EQ(CellChar(2, 1), ' ');
}

struct SnowCase {
  const char* Name;
  DisplayKind Display;
  bool DirectScreenWrites;
  int ModeByte;  // poked into the BIOS data area first when not -1
  bool SnowGuard;
};

TEST(DecideSnowGuard, OnOnlyForAColourModeWithoutAnEgaBios) {
  const SnowCase cases[] = {
      {"vga", DisplayKind::Vga, true, -1, false},
      {"ega", DisplayKind::Ega, true, -1, false},
      {"cga", DisplayKind::Cga, true, -1, true},
      // Mode 7 is decided without the BIOS query, which would answer "no EGA" here.
      {"mda", DisplayKind::Mda, true, -1, false},
      {"hercules", DisplayKind::Hercules, true, -1, false},
      // With DirectScreenWrites on the mode comes from the BIOS data area's byte...
      {"cga, mode byte 7", DisplayKind::Cga, true, 7, false},
      // ...and with it off from the video BIOS, which still says mode 3.
      {"cga, mode byte 7, BIOS asked", DisplayKind::Cga, false, 7, true},
  };
  for (const SnowCase& c : cases) {
    MachineProfile profile;
    profile.Display = c.Display;
    StartTestMachine(profile);
    if (c.ModeByte >= 0) Pc.Bda[kBdaVideoMode] = static_cast<uint8_t>(c.ModeByte);
    Console.DirectScreenWrites = c.DirectScreenWrites;
    Console.SnowGuard = !c.SnowGuard;
    DecideSnowGuard();
    EXPECT_EQ(Console.SnowGuard, c.SnowGuard) << c.Name;
  }
}

TEST(DecideSnowGuard, OffOnAVgaAfterStartAnsiChannels) {
  StartTestMachine();
  EXPECT_FALSE(Console.SnowGuard);
  EXPECT_TRUE(AnsiInterpreter.AnsiEnabled);
}

TEST(AnsiOutput, CgaStoresWaitForTheRetraceAndShowTheSame) {
  const std::string art = "\x1b[2J\x1b[1;33;44m\xdb\xdb\xb0\xb1\xb2 hello \x1b[0m\r\n\x1b[5C*";
  StartTestMachine();
  AnsiWrite(art);
  ScreenSnapshot vga = TakeScreenSnapshot();
  MachineProfile cga;
  cga.Display = DisplayKind::Cga;
  StartTestMachine(cga);
  ASSERT_TRUE(Console.SnowGuard);
  int64_t before = TheTestHost.Now;
  AnsiWrite(art);
  EXPECT_EQ(SnapshotDifference(vga, TakeScreenSnapshot()), "");
  EXPECT_GT(TheTestHost.Now, before) << "each store polled the status register";
  EXPECT_TRUE(Pc.InterruptsEnabled);
}

// Checks after each write that the cursor stayed in the viewer's window.
void ExpectCursorInViewerWindow(const std::filesystem::path& file) {
  int column, row;
  CursorAt(column, row);
  ASSERT_TRUE(column >= 1 && column <= 80 && row >= 9 && row <= 24)
      << file.filename() << " cursor " << column << "," << row;
}

void ExpectOutsideUntouched(const std::filesystem::path& file) {
  for (int row = 1; row <= 25; ++row) {
    if (row >= 9 && row <= 24) continue;
    ASSERT_EQ(RowText(row), std::string(80, '#')) << file.filename() << " row " << row;
  }
}

void StartViewerWindow() {
  StartTestMachine();
  FillScreen('#', 0x5A);
  SetTextWindow(1, 9, 80, 24);
}

// Every art file of the corpus in the viewer's window, as a raw stream in writes of 255 and
// as the viewer reads it, line by line from the second on, each with a line end: the cursor
// stays in the window and nothing outside it changes.
TEST(AnsiCorpus, EveryArtFileStaysInTheViewerWindow) {
  std::filesystem::path dir = CorpusFolder("ansi");
  if (!std::filesystem::is_directory(dir)) SKIP_WITHOUT(CorpusMissing("ansi"));
  struct ReturnHome {
    std::filesystem::path Home = std::filesystem::current_path();
    ~ReturnHome() { std::filesystem::current_path(Home); }
  } returnHome;
  std::filesystem::current_path(dir);  // the viewer reads from the current directory
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    const std::filesystem::path& file = entry.path();
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    StartViewerWindow();
    for (size_t i = 0; i < bytes.size(); i += 255) {
      AnsiWrite(std::string_view(bytes).substr(i, 255));
      ExpectCursorInViewerWindow(file);
    }
    ExpectOutsideUntouched(file);

    StartViewerWindow();
    TextFile text;
    ASSERT_EQ(OpenTextFile(text, MakeShortString(file.filename().string())), 0) << file;
    ShortString line;
    ASSERT_EQ(ReadTextLine(text, line), 0);  // the header line is not shown
    for (bool atEnd = false; TextFileAtEnd(text, atEnd) == 0 && !atEnd;) {
      ASSERT_EQ(ReadTextLine(text, line), 0);
      AnsiWriteLine(View(line));
      ExpectCursorInViewerWindow(file);
    }
    CloseTextFile(text);
    ExpectOutsideUntouched(file);
    ++files;
  }
  EXPECT_GT(files, 0);
}

}  // namespace
