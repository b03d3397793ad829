// The emulated video BIOS (interrupt 10h) and the VGA's mode state.
#pragma once

#include <cstdint>

#include "platform/Machine.h"

void VideoService(Registers& regs);
// Function 00h: sets the mode, clears its memory, loads its default palette registers and Dac,
// puts the cursor at the top left with the mode's default shape.
void SetBiosVideoMode(uint8_t mode);
// The default Dac and palette registers of a mode, as the VGA BIOS loads them.
void LoadDefaultColours(uint8_t mode);
