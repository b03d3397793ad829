// The emulated video BIOS (interrupt 10h) and the VGA's mode state.
#pragma once

#include <cstdint>

#include "platform/Machine.h"

void VideoService(Registers& regs);
// Function 00h: sets the mode, clears its memory (unless told to keep it), loads its default
// sequencer and graphics controller state, palette registers and Dac, and puts the cursor at
// the top left with the mode's default shape.
void SetBiosVideoMode(uint8_t mode, bool clearMemory = true);
// The default Dac and palette registers of a mode, as the VGA BIOS loads them.
void LoadDefaultColours(uint8_t mode);

// The video memory windows by segment and 16-bit offset: B000h and B800h the 32 KiB of text
// and CGA memory, A000h in mode 19 the linear 64 KiB, in the planar modes the four bit planes
// (writes through the map mask and the graphics controller's write mode, reads through the
// latches and read mode). Outside a window, writes are lost and reads give FFh.
uint8_t ReadVideoByte(uint16_t segment, uint16_t offset);
void WriteVideoByte(uint16_t segment, uint16_t offset, uint8_t value);
bool IsPlanarMode(uint8_t mode);
