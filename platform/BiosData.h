// The BIOS data area at segment 40h: the offsets of the fields the program and the emulated
// BIOS read and write, named once for both.
#pragma once

#include <cstdint>

constexpr uint16_t kBiosDataSegment = 0x40;

constexpr uint16_t kBdaEquipment = 0x10;        // word: the equipment list (int 11h)
constexpr uint16_t kBdaKeyboardFlags = 0x17;    // byte: shift flags, kNumLockFlag among them
constexpr uint16_t kBdaVideoMode = 0x49;        // byte: the current video mode
constexpr uint16_t kBdaColumns = 0x4A;          // word: text columns
constexpr uint16_t kBdaPageSize = 0x4C;         // word: bytes of a page of video memory
constexpr uint16_t kBdaCursorPositions = 0x50;  // 8 pages of column, row
constexpr uint16_t kBdaCursorType = 0x60;       // end line, start line
constexpr uint16_t kBdaActivePage = 0x62;       // byte
constexpr uint16_t kBdaCrtcPort = 0x63;         // word: 3D4h, or 3B4h on a monochrome display
constexpr uint16_t kBdaTicks = 0x6C;            // double word: timer ticks since midnight
constexpr uint16_t kBdaRowsMinusOne = 0x84;     // byte: text rows less one
constexpr uint16_t kBdaCharHeight = 0x85;       // word: scan lines per character

constexpr uint8_t kNumLockFlag = 0x20;  // in kBdaKeyboardFlags
