// The selection menu: 14 rows of descriptions inside the backdrop's frame.
#pragma once

#include <cstdint>

struct MenuPositionRecord {
  int16_t Top = 1, Bottom = 14, Selected = 1;
};

extern MenuPositionRecord MenuPosition;

[[noreturn]] void RunMenu();
uint8_t ReadNavigationKey();
