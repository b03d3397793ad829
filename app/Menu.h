// The selection menu: 14 rows of descriptions inside the backdrop's frame, moved by the cursor
// and paging keys; Enter opens the highlighted entry in the viewer, Esc ends the program.
#pragma once

#include <cstdint>

// Top, bottom and selected catalogue index; kept for the whole run, so that the menu comes back
// where it was after each visit to the viewer.
struct MenuPositionRecord {
  int16_t Top = 1, Bottom = 14, Selected = 1;
};

extern MenuPositionRecord MenuPosition;

// The navigation keys as ReadNavigationKey gives them. An arrow or paging key arrives as 0 and
// its scan code, and the scan codes happen to be the plain capitals H, I, P and Q, which
// therefore act as those keys too.
constexpr uint8_t kKeyEnter = 13;
constexpr uint8_t kKeyEsc = 27;
constexpr uint8_t kKeyUp = 72;        // 'H'
constexpr uint8_t kKeyPageUp = 73;    // 'I'
constexpr uint8_t kKeyDown = 80;      // 'P'
constexpr uint8_t kKeyPageDown = 81;  // 'Q'

// The menu and viewer loop; its only way out is Esc, into the closing sequence.
[[noreturn]] void RunMenu();
// The one key reader of the menu and the viewer: discards keys typed ahead, turns NumLock off,
// waits for a key and gives the second half of an extended key alone.
uint8_t ReadNavigationKey();
// One key's action on MenuPosition, for a catalogue of count entries (Esc and Enter change
// nothing here).
void MoveMenuPosition(uint8_t key, int16_t count);
