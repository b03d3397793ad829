// The selection menu: 14 rows of descriptions inside the backdrop's frame, moved by the cursor
// and paging keys; Enter opens the highlighted entry in the viewer, Esc leaves the menu.
#pragma once

#include <cstdint>

#include "app/NavigationKeys.h"

// Top, bottom and selected catalogue index; kept for the whole run, so that the menu comes back
// where it was after each visit to the viewer.
struct MenuPositionRecord {
  int16_t Top = 1, Bottom = 14, Selected = 1;
};

extern MenuPositionRecord MenuPosition;

// The menu and viewer loop; returns on Esc in the menu, with the rows still on the screen (the
// closing sequence fades them out).
void RunMenu();
// One key's action on MenuPosition, for a catalogue of count entries (Esc and Enter change
// nothing here).
void MoveMenuPosition(uint8_t key, int16_t count);
