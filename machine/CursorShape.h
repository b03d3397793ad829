// The text cursor's shape: hidden while the program runs, an underline at the end.
#pragma once

#include <cstdint>

void HideCursor();
void RestoreCursor();
uint16_t CharacterHeight();
