// The scan codes of the keyboard's main block, by the ASCII character a key types on the US
// layout (with or without Shift), as the keyboard BIOS stores them beside the character.
#pragma once

#include <cstdint>

// 0 when no main-block key types the character.
uint8_t MainKeyScanCode(uint8_t character);
