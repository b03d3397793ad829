// lumivox-play's program on the emulated PC: the frame loop that feeds the art engine the bytes
// due by each VGA frame and puts its screen into text memory.
#include "tools/lumivox-play/Player.h"

#include <algorithm>
#include <cstring>

#include "art/AnsiPlayback.h"
#include "art/Canvas.h"
#include "art/Sauce.h"
#include "art/SauceLook.h"
#include "art/SixteenRowFont.h"
#include "gfx/Blink.h"
#include "gfx/Palette.h"
#include "gfx/TextFont.h"
#include "platform/Dac.h"
#include "platform/Machine.h"
#include "tools/lumivox-render/PlayFrames.h"

namespace {

constexpr int kColumns = 80;

// Keys as the keyboard BIOS gives them (scan code, character).
enum class PlayerKey { None, Pause, Faster, Slower, Skip, Previous, Next, Leave };

PlayerKey KeyOf(uint16_t key) {
  const uint8_t character = key & 0xFF, scan = key >> 8;
  if (character == 27) return PlayerKey::Leave;
  if (character == ' ') return PlayerKey::Pause;
  if (character == '+') return PlayerKey::Faster;
  if (character == '-') return PlayerKey::Slower;
  if (character == 13) return PlayerKey::Skip;
  if (character == 0 || character == 0xE0) {
    if (scan == 0x4D) return PlayerKey::Skip;  // Right
    if (scan == 0x49) return PlayerKey::Previous;
    if (scan == 0x51) return PlayerKey::Next;
  }
  return PlayerKey::None;
}

// int 16h AH=01h: a key waiting (read with AH=00h), without waiting for one.
PlayerKey PollKey() {
  Registers r;
  r.ax = 0x0100;
  CallInterrupt(0x16, r);
  if (r.ZeroFlag()) return PlayerKey::None;
  r.ax = 0;
  CallInterrupt(0x16, r);
  return KeyOf(r.ax);
}

PlayerKey WaitKey() {
  for (;;) {
    Registers r;
    r.ax = 0;
    CallInterrupt(0x16, r);
    if (PlayerKey key = KeyOf(r.ax); key != PlayerKey::None) return key;
  }
}

void CallVideo(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0) {
  Registers r;
  r.ax = ax;
  r.bx = bx;
  r.cx = cx;
  CallInterrupt(0x10, r);
}

// Mode 3 with the rows the piece asks for: 28 with the ROM's 8x14 font, 50 with its 8x8 (a
// 43-row piece too: 43 rows need the 350 lines the VGA's text mode does not scan).
int SetScreenRows(int rows) {
  CallVideo(0x0003);
  CallVideo(0x0100, 0, 0x2000);  // no cursor
  if (rows == 28) {
    CallVideo(0x1111);
    return 28;
  }
  if (rows == 43 || rows == 50) {
    CallVideo(0x1112);
    return 50;
  }
  return 25;
}

// The piece's own look as the viewer gives it: colours into the Dac's text entries, its font
// (in the 25-row screen's 16 scan lines), 8-dot cells where it was drawn so. Whether a font was
// loaded.
bool ShowOwnLook(const SauceRecord& sauce, int screenRows) {
  ArtCanvas look;
  ApplySauceLook(sauce, look);
  if (look.Palette.size() == 48) {
    UseTextColours(look.Palette.data());
    for (int i = 0; i < 256; ++i) {
      const uint8_t* c = TargetPalette.Bytes + 3 * i;
      SetDacEntry(static_cast<uint8_t>(i), c[0], c[1], c[2]);
    }
  }
  bool font = false;
  if (screenRows == 25 && !look.Font.empty() && FontInSixteenRows(look)) {
    LoadTextFont(look.Font.data(), static_cast<uint16_t>(look.Font.size() / 16));
    font = true;
  }
  if (SauceDotsPerCell(sauce) == 8) SetCellDots(8);
  return font;
}

void DrawScreen(const AnsiPlayback& play, int rows, std::vector<ArtCell>& cells) {
  play.Screen(rows, cells);
  uint8_t* memory = TextMemory(0xB800);
  const int width = play.Width();
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < kColumns; ++x) {
      const ArtCell cell = x < width ? cells[static_cast<size_t>(y) * width + x] : ArtCell{};
      memory[(y * kColumns + x) * 2] = cell.Glyph;
      memory[(y * kColumns + x) * 2 + 1] = cell.Attribute;
    }
  }
}

// The bytes the piece's reading ends at: up to its SAUCE record.
size_t ContentSize(const PlayedFile& file, const SauceRecord& sauce) {
  return sauce.Present ? std::min(sauce.ContentEnd, file.Bytes.size()) : file.Bytes.size();
}

// Plays one file; the key that left it (Previous, Next or Leave).
PlayerKey PlayFile(const PlayedFile& file, int64_t& baud) {
  const SauceRecord sauce = ReadSauce(file.Bytes.data(), file.Bytes.size());
  const int rows = PlayScreenRows(sauce);
  const int screenRows = SetScreenRows(rows);
  const bool font = ShowOwnLook(sauce, screenRows);
  AnsiPlayback play(file.Bytes.data(), ContentSize(file, sauce), sauce);
  std::vector<ArtCell> cells;
  bool ice = false, paused = false;
  SetBlinking(true);
  // The bytes due are counted from the last change of speed (or pause), in frames since it.
  int64_t base = 0, ticks = 0;
  PlayerKey left = PlayerKey::None;
  while (left == PlayerKey::None) {
    if (play.IceColours() != ice) {
      ice = play.IceColours();
      SetBlinking(!ice);
    }
    DrawScreen(play, rows, cells);
    PlayerKey key;
    if (play.Ended()) {
      key = WaitKey();
    } else {
      WaitRetrace();
      key = PollKey();
    }
    switch (key) {
      case PlayerKey::Pause:
        paused = !paused;
        break;
      case PlayerKey::Faster:
      case PlayerKey::Slower:
        baud = SteppedSpeed(baud, key == PlayerKey::Faster);
        base = static_cast<int64_t>(play.Offset());
        ticks = 0;
        break;
      case PlayerKey::Skip:
        while (play.Step()) {
        }
        break;
      case PlayerKey::Previous:
      case PlayerKey::Next:
      case PlayerKey::Leave:
        left = key;
        continue;
      case PlayerKey::None:
        break;
    }
    if (paused || play.Ended()) {
      // Time stands while paused: the bytes due go on from where the pause left them.
      base = static_cast<int64_t>(play.Offset());
      ticks = 0;
      continue;
    }
    ++ticks;
    const int64_t due = BytesByTick(ticks, baud);
    const size_t limit = due >= static_cast<int64_t>(play.End()) - base
                             ? play.End()
                             : static_cast<size_t>(base + due);
    while (play.Offset() < limit && !play.Ended()) play.Advance(limit);
  }
  if (font) RestoreTextFont();
  SetCellDots(9);
  SetBlinking(true);
  return left;
}

}  // namespace

int64_t SteppedSpeed(int64_t baud, bool faster) {
  if (baud == 0) return faster ? 0 : 115200;
  if (faster) {
    for (int64_t step : kPlaySpeeds) {
      if (step == 0 || step > baud) return step;
    }
    return 0;
  }
  int64_t slower = 300;
  for (int64_t step : kPlaySpeeds) {
    if (step != 0 && step < baud) slower = step;
  }
  return slower;
}

void RunPlayer(const std::vector<PlayedFile>& files, int64_t baud) {
  size_t at = 0;
  while (at < files.size()) {
    const PlayerKey left = PlayFile(files[at], baud);
    if (left == PlayerKey::Leave) break;
    if (left == PlayerKey::Previous) {
      if (at > 0) --at;
    } else {
      ++at;
    }
  }
  // The last screen stays, as the viewer's final screen does: in the window until a key, on the
  // terminal as its last text.
}
