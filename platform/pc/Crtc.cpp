// The CRT controller, the input status registers and the frame clock behind the retraces.
//
// Hardware reference:
//   3D4h/3D5h  CRT controller index and data (3B4h/3B5h on a monochrome display); registers
//              0Ah/0Bh cursor start and end scan line (start bit 5 hides the cursor), 0Eh/0Fh
//              the cursor location (row * columns + column)
//   3DAh       input status 1: bit 0 display disabled (horizontal or vertical blanking),
//              bit 3 vertical retrace
//   3BAh       the monochrome status: bit 0 as above; bit 7 the vertical sync on a Hercules
//              card (clear during it), always set on an MDA
//   Frames run at the mode's rate (70.086 Hz, 59.94 Hz in the 480-line modes) from the moment
//   the mode was set.
#include <cmath>

#include "platform/Dac.h"
#include "platform/pc/Devices.h"
#include "platform/pc/Host.h"
#include "platform/pc/Pc.h"

namespace {

// A vertical retrace lasts about two scan lines; the display is blanked for a fifth of each
// line (horizontal retrace) and for the first 40 lines of the frame.
constexpr double kRetraceMicros = 64.0;
constexpr double kLineMicros = 31.78;

}  // namespace

void WriteCrtcIndex(uint16_t, uint8_t value) {
  Pc.Vga.CrtcIndex = value;
}

uint8_t ReadCrtcData(uint16_t) {
  return Pc.Vga.Crtc[Pc.Vga.CrtcIndex & 31];
}

void WriteCrtcData(uint16_t, uint8_t value) {
  Pc.Vga.Crtc[Pc.Vga.CrtcIndex & 31] = value;
}

uint8_t ReadInputStatus(uint16_t port) {
  VgaState& v = Pc.Vga;
  Host().OnPortPoll();
  int64_t now = Host().NowMicros();
  double inFrame = static_cast<double>(now - v.ModeEpochMicros) -
                   static_cast<double>(FrameIndexAt(now)) * FrameMicros();
  bool vertical = inFrame < kRetraceMicros;
  double inLine = std::fmod(inFrame, kLineMicros);
  bool blank = vertical || inFrame < 40 * kLineMicros || inLine > kLineMicros * 0.8;
  uint8_t value = (blank ? 0x01 : 0) | (vertical ? 0x08 : 0);
  if (port == 0x3BA) {
    // Only a Hercules card drives bit 7 with its vertical sync; an MDA leaves it set.
    bool herc = Pc.Profile.Display == DisplayKind::Hercules;
    value = herc ? (vertical ? 0x00 : 0x80) | (blank ? 0x01 : 0) : 0x80 | (blank ? 1 : 0);
  }
  return value;
}

double FrameMicros() {
  return 1e6 / Pc.Vga.FrameHz;
}

int64_t FrameIndexAt(int64_t micros) {
  double since = static_cast<double>(micros - Pc.Vga.ModeEpochMicros);
  if (since < 0) return -1;
  return static_cast<int64_t>(std::floor(since / FrameMicros()));
}

int64_t FrameStartMicros(int64_t frame) {
  // The clock's range ends at INT64_MAX microseconds (a scripted key may fall due just before
  // it): a frame that would start beyond starts there.
  const double offset = std::ceil(static_cast<double>(frame) * FrameMicros());
  if (offset >= 0x1p63) return INT64_MAX;
  if (offset <= -0x1p63) return INT64_MIN;
  int64_t start;
  if (__builtin_add_overflow(Pc.Vga.ModeEpochMicros, static_cast<int64_t>(offset), &start)) {
    return offset > 0 ? INT64_MAX : INT64_MIN;
  }
  return start;
}

void WaitRetrace() {
  int64_t now = Host().NowMicros();
  int64_t frame = FrameIndexAt(now);
  int64_t next = FrameStartMicros(frame + 1);
  // Called exactly at a retrace's start (or inside it): that retrace must end first, so the
  // next one is the one to wait for, and two calls are one frame apart.
  Host().SleepUntil(next);
}
