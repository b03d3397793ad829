// lumivox-play's program on the emulated PC: pieces played as they arrived over a modem, a
// byte at a time at a bit rate of 8N1 (ten bits a character), through the art engine's
// stepped reading, shown on the VGA's text mode as the viewer shows a piece: iCE colours through
// the blink toggle, the piece's own font and palette through the video BIOS and the Dac.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PlayedFile {
  std::string Name;
  std::vector<uint8_t> Bytes;
};

// The speeds + and - step through; 0 is "max" (the whole piece at once).
constexpr int64_t kPlaySpeeds[] = {300,   1200,  2400,  9600,   14400, 19200,
                                   28800, 38400, 57600, 115200, 0};

// The next speed up (faster) or down from baud, which need not be one of the steps.
int64_t SteppedSpeed(int64_t baud, bool faster);

// Plays files from the first: Space pauses, + and - change the speed, Enter or Right shows the
// rest of the piece at once, Page Up and Page Down go to the previous and next file, Esc (or
// Page Down on the last file) leaves. Returns with the last screen in
// the VGA's own font and colours.
void RunPlayer(const std::vector<PlayedFile>& files, int64_t baud);
