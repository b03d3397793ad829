// The unit tests' emulated machine.
#include "tests/support/TestMachine.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "console/AnsiInterpreter.h"
#include "console/AnsiOutput.h"
#include "console/ScreenCells.h"
#include "console/TextConsole.h"
#include "platform/System.h"
#include "platform/pc/ModulePlayer.h"

// Builds a fresh emulated PC for each test and reads its cells and pixels straight from video
// memory. StartTestMachine has to run first; the cell helpers assume 80 columns, while
// GraphicsPixel goes by the mode now set.
TestHost TheTestHost;

void TestHost::WaitForKey() {
  std::fprintf(stderr, "test machine: the program waited for a key that the test never gave\n");
  std::abort();
}

MachineProfile ProfileOf(const std::string& text) {
  MachineProfile profile;
  std::string error;
  if (!ParseMachineProfile(text, profile, error)) {
    std::fprintf(stderr, "the test names a machine that does not parse: %s\n", error.c_str());
    std::abort();
  }
  return profile;
}

void StartTestMachine(const MachineProfile& profile) {
  TheTestHost = TestHost{};
  AttachHost(&TheTestHost);
  ResetMachine(profile);
  // The test binaries link the module player in (the program loads it as a module).
  UseLinkedModulePlayer(LumivoxModulePlayer());
  // These globals outlive a test, so they are cleared before the start calls.
  Console = ConsoleState{};
  AnsiInterpreter = AnsiInterpreterState{};
  HoldWrapAtRightEdge(false);
  StartConsole();
  StartAnsiChannels();
}

uint8_t CellChar(int column, int row) {
  // Two bytes a cell, character first: column 4 of row 1 is byte 6, its attribute byte 7.
  return Pc.TextMemory[((row - 1) * 80 + column - 1) * 2];
}
uint8_t CellAttr(int column, int row) {
  return Pc.TextMemory[((row - 1) * 80 + column - 1) * 2 + 1];
}

std::string RowText(int row, int first, int last) {
  std::string s;
  for (int c = first; c <= last; ++c) s += static_cast<char>(CellChar(c, row));
  return s;
}

void FillScreen(uint8_t character, uint8_t attribute) {
  for (int i = 0; i < 80 * 25; ++i) {
    Pc.TextMemory[i * 2] = character;
    Pc.TextMemory[i * 2 + 1] = attribute;
  }
}

void CursorAt(int& column, int& row) {
  CursorLocation(column, row);
  ++column;
  ++row;
}

int GraphicsPixel(int x, int y) {
  switch (Pc.Vga.Mode) {
    case 19:
      return Pc.LinearMemory[y * 320 + x];
    case 4:
      // Even lines start at 0 and odd ones at 8192, four pixels a byte, leftmost highest: x 5, y 3
      // is byte 8273, shifted right by 4.
      return (Pc.TextMemory[(y % 2) * 8192 + (y / 2) * 80 + x / 4] >> (6 - 2 * (x % 4))) & 3;
    case 6:
      return (Pc.TextMemory[(y % 2) * 8192 + (y / 2) * 80 + x / 8] >> (7 - x % 8)) & 1;
    default: {
      int value = 0;
      // Plane p gives bit p of the colour; x 10 is bit 5 of byte 1 in its line.
      for (int p = 0; p < 4; ++p) value |= ((Pc.Planes[p][y * 80 + x / 8] >> (7 - x % 8)) & 1) << p;
      return value;
    }
  }
}

int OpenDescriptorCount() {
  int count = 0;
  // Reading the folder takes a descriptor that is counted too, so counts are for comparing with
  // each other.
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    (void)entry;
    ++count;
  }
  return count;
}
