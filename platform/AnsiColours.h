// ANSI's colour numbers and the PC's, the one table between them: SGR 30-37 and 40-47 number
// the colours red, green, blue from bit 0, the PC's attributes blue, green, red. Each order is
// the other with its three bits reversed, so the one table turns either way. The viewer's
// interpreter, the art engine and the tools that write art all take it from here.
#pragma once

#include <cstdint>

inline constexpr uint8_t kAnsiPcColours[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The PC colour of ANSI colour number ansi (0-7), and the ANSI number of PC colour pc (0-7).
constexpr uint8_t PcColourOfAnsi(int ansi) {
  return kAnsiPcColours[ansi & 7];
}
constexpr uint8_t AnsiColourOfPc(int pc) {
  return kAnsiPcColours[pc & 7];
}
static_assert(AnsiColourOfPc(PcColourOfAnsi(1)) == 1 && PcColourOfAnsi(1) == 4);
