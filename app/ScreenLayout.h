// Where the menu and the viewer draw: their windows inside the built-in art, in the console's
// 1-based columns and rows. The menu's size and the viewer's come from this record alone.
#pragma once

#include <cstdint>

struct TextRectangle {
  uint8_t Left, Top, Right, Bottom;
  constexpr int16_t Rows() const { return static_cast<int16_t>(Bottom - Top + 1); }
};

struct ScreenLayoutRecord {
  TextRectangle MenuWindow;    // the descriptions, inside the backdrop's frame: 30 by 14
  TextRectangle ViewerWindow;  // the art, between the title (row 8) and the status bar (row 25)
};

inline constexpr ScreenLayoutRecord kScreenLayout = {{12, 8, 41, 21}, {1, 9, 80, 24}};
