// Writing the video memory windows of the graphics modes: the CGA window at segment B800h
// (modes 4 and 6: 32 KiB, even rows from offset 0, odd rows from 8192), and the 64 KiB window at
// A000h (mode 19: one byte per pixel; modes 16 and 18: the four bit planes, each byte going to
// the planes that the sequencer's map mask enables, through the graphics controller's write
// mode). The registers themselves are reached through the ports (3C4h/3C5h, 3CEh/3CFh).
#pragma once

#include <cstdint>

// Copies count bytes to segment:offset and on. Offsets are 16-bit and wrap at 65536; bytes that
// fall outside the window the current mode maps there are lost.
void CopyToVideoMemory(uint16_t segment, uint16_t offset, const uint8_t* bytes, uint16_t count);
