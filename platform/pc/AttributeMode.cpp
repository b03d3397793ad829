// The attribute mode control register and the toggle-blink service.
#include "platform/pc/AttributeMode.h"

#include "platform/pc/Pc.h"

namespace {

constexpr uint8_t kBlinkBit = 0x08, kLineGraphicsBit = 0x04;

}  // namespace

void ResetAttributeMode() {
  Pc.Vga.AttributeModeControl = kBlinkBit | kLineGraphicsBit;
}

void ToggleBlinkService(const Registers& regs) {
  if (!HasEgaBios(Pc.Profile)) return;  // the CGA's and MDA's BIOS offer no such service
  if (regs.Bl() == 0) {
    Pc.Vga.AttributeModeControl &= static_cast<uint8_t>(~kBlinkBit);
  } else if (regs.Bl() == 1) {
    Pc.Vga.AttributeModeControl |= kBlinkBit;
  }
}

bool BlinkEnabled() {
  return (Pc.Vga.AttributeModeControl & kBlinkBit) != 0;
}
