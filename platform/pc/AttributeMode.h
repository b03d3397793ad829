// The VGA attribute controller's mode control register (index 10h) as far as the text modes
// use it: bit 3 chooses what attribute bit 7 means, a blinking character (set, as every mode
// set leaves it) or the intensity of the background, for 16 background colours. The video
// BIOS's toggle-blink service (int 10h AX=1003h, BL 0 intensity, 1 blink) sets it on EGA and
// VGA machines; the renderers of all hosts read it.
#pragma once

#include <cstdint>

#include "platform/Machine.h"

// Every mode set: the register's default for the text modes, blinking on and the line graphics
// (the ninth dot of C0h-DFh, platform/pc/CharacterGenerator.h) enabled; the graphics modes'
// bits (0 and 6) are not looked at here.
void ResetAttributeMode();
// int 10h AX=1003h.
void ToggleBlinkService(const Registers& regs);
// Whether attribute bit 7 makes characters blink (else it brightens the background).
bool BlinkEnabled();
// The background colour of an attribute as the display draws it: 0-7 while blinking is on,
// 0-15 while it is off.
inline uint8_t DisplayedBackground(uint8_t attribute, bool blinkEnabled) {
  return static_cast<uint8_t>(blinkEnabled ? (attribute >> 4) & 7 : attribute >> 4);
}
