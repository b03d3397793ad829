// The video BIOS, interrupt 10h: a dispatcher over the services by function number (AH). The
// mode set and adapter queries are in VideoModeSet.cpp, the colours in VideoPalette.cpp, the
// text services in VideoText.cpp, the character generator in VideoFont.cpp; functions not listed do
// nothing, as on a BIOS without them.
#include "platform/pc/Video.h"

#include "platform/pc/VideoBios.h"

namespace {

struct VideoFunction {
  uint8_t Number;
  void (*Service)(Registers& r);
};

constexpr VideoFunction kFunctions[] = {
    {0x00, ModeService}, {0x01, TextService},    {0x02, TextService}, {0x03, TextService},
    {0x06, TextService}, {0x08, TextService},    {0x09, TextService}, {0x0E, TextService},
    {0x0F, ModeService}, {0x10, PaletteService}, {0x11, FontService}, {0x12, ModeService},
    {0x1A, ModeService},
};

}  // namespace

void VideoService(Registers& r) {
  for (const VideoFunction& f : kFunctions) {
    if (f.Number == r.Ah()) {
      f.Service(r);
      return;
    }
  }
}
