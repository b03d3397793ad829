// A test machine for unit tests: the emulated PC on a virtual clock, with keys queued by the
// test and the screen read back as cells.
#pragma once

#include <cstdint>
#include <string>

#include "platform/pc/Host.h"
#include "platform/pc/Pc.h"

class TestHost : public PcHost {
 public:
  int64_t NowMicros() override { return Now; }
  void SleepUntil(int64_t micros) override {
    if (micros > Now) Now = micros;
  }
  // A test that reads more keys than it queued ends the process: that is a failure.
  void WaitForKey() override;
  void Poll() override {}
  void OnPortPoll() override {
    if (Now < INT64_MAX) Now += 1;
  }
  void OnScreenComplete() override { ++ScreenCompletions; }
  void OnPrintScreen() override { ++PrintScreens; }
  void Finish(int exitCode) override { LastExitCode = exitCode; }

  int64_t Now = 0;
  int ScreenCompletions = 0;
  int PrintScreens = 0;
  int LastExitCode = -1;
};

extern TestHost TheTestHost;

// The machine a LUMIVOX_MACHINE text describes; a text that does not parse ends the test run.
MachineProfile ProfileOf(const std::string& text);
// Resets the emulated PC (default profile unless given), attaches the test host, resets the
// heap, and starts the console and the ANSI channels as the program does.
void StartTestMachine(const MachineProfile& profile = {});
// 1-based cell access on the text screen.
uint8_t CellChar(int column, int row);
uint8_t CellAttr(int column, int row);
// The characters of a row (1-based columns first..last), as bytes.
std::string RowText(int row, int first = 1, int last = 80);
// Fills the screen with a character and attribute (to see what an operation leaves alone).
void FillScreen(uint8_t character, uint8_t attribute);
void CursorAt(int& column, int& row);  // absolute, 1-based
// Open file descriptors of the process (to see that nothing is left open).
int OpenDescriptorCount();
// The colour number of a pixel in the current graphics mode (4, 6, 16, 18, 19), read from video
// memory; 0-based coordinates.
int GraphicsPixel(int x, int y);
