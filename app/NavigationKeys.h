// The keys of the menu and the viewer: the one key reader they share and the key codes it
// gives.
#pragma once

#include <cstdint>

// The navigation keys as ReadNavigationKey gives them. An arrow or paging key arrives as 0 and
// its scan code, and the scan codes happen to be the plain capitals H, I, P and Q, which
// therefore act as those keys too.
constexpr uint8_t kKeyEnter = 13;
constexpr uint8_t kKeyEsc = 27;
constexpr uint8_t kKeyUp = 72;        // 'H'
constexpr uint8_t kKeyPageUp = 73;    // 'I'
constexpr uint8_t kKeyDown = 80;      // 'P'
constexpr uint8_t kKeyPageDown = 81;  // 'Q'

// Discards keys typed ahead, turns NumLock off, waits for a key and gives the second half of an
// extended key alone.
uint8_t ReadNavigationKey();
// Discards every key waiting.
void FlushKeyboard();
