// What the video BIOS's files share: the services behind the dispatcher, the text-mode test, the
// BIOS data area's columns and rows, the cursor positions of the pages, and the cells of page 0.
#pragma once

#include <cstdint>

#include "platform/Machine.h"

bool IsTextMode(uint8_t mode);
int Columns();
int Rows();
void CursorOf(uint8_t page, uint8_t& column, uint8_t& row);
// Moves the cursor of the page; page 0's also moves the CRT controller's cursor location.
void SetCursorOf(uint8_t page, uint8_t column, uint8_t row);
uint8_t* Cell(int column, int row);
void ScrollUp(uint8_t lines, uint8_t attribute, int top, int left, int bottom, int right);
void Teletype(uint8_t ch);

// The services the dispatcher (Video.cpp) hands each function to, by the file that holds them.
void ModeService(Registers& r);     // VideoModeSet.cpp
void PaletteService(Registers& r);  // VideoPalette.cpp
void TextService(Registers& r);     // VideoText.cpp
void FontService(Registers& r);     // VideoFont.cpp

// The mode set's font: the ROM's 8x16 glyphs in map 0, selected for both halves of the
// attributes (VideoFont.cpp).
void LoadModeFont();
