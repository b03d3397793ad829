// The text console: the 80x25 TextScreen in text memory, the TextWindow that bounds all
// writing, the TextAttribute, the one shared cursor, ConsoleOutput, key reading with extended
// keys and the Ctrl-Break stop, pauses and speaker tones.
#pragma once

#include <cstdint>
#include <string_view>

struct TextWindowRecord {
  uint8_t Left = 1, Top = 1, Right = 80, Bottom = 25;
};

struct ConsoleState {
  TextWindowRecord TextWindow;
  uint8_t TextAttribute = 7;
  uint8_t NormalAttribute = 7;
  bool DirectScreenWrites = true;
  bool SnowGuard = false;
  bool StopOnBreak = true;
  uint8_t ScreenColumns = 80;
  uint8_t ScreenRows = 25;
  uint16_t CurrentTextMode = 3;
  bool KeyHalfPending = false;
  uint8_t PendingKey = 0;
  volatile bool BreakPending = false;
};

extern ConsoleState Console;

void StartConsole();
void SetTextWindow(uint8_t left, uint8_t top, uint8_t right, uint8_t bottom);
void MoveCursor(uint8_t column, uint8_t row);  // window-relative, 1-based
uint8_t CursorColumn();
uint8_t CursorRow();
void ClearWindow();
void ClearToLineEnd();
void SetForeground(uint8_t colour);
void SetBackground(uint8_t colour);
void UseNormalAttribute();
void ResetTextMode(uint16_t mode);
bool KeyWaiting();
uint8_t NextKey();
void Pause(uint16_t milliseconds);
void StartTone(uint16_t hertz);
void StopTone();

// The SnowGuard rule, the console's and the ANSI output's: on for a mode other than 7 when no
// EGA or VGA BIOS answers the EGA information query (a CGA, whose text memory snows when
// stored to while drawn). The console applies it after every text mode reset (modes 0 to 3 or
// 7), the ANSI output once at start.
bool SnowGuardRule(uint8_t mode);

// The cursor's absolute position (1-based), through the video BIOS.
void ReadCursorPosition(uint8_t& column, uint8_t& row);
void PlaceCursor(uint8_t column, uint8_t row);
// The BIOS's count of screen columns, and page 0 of text memory (B000h in mode 7, B800h
// otherwise, by the BIOS's video mode byte).
uint16_t BiosColumns();
uint8_t* PageZeroTextMemory();
// Video BIOS function 06h over an absolute, 1-based rectangle: scrolls it up by lines, filling
// with attribute (0 lines blanks it).
void BiosScroll(uint8_t lines, uint8_t attribute, uint8_t left, uint8_t top, uint8_t right,
                uint8_t bottom);
// Video BIOS function 09h on page 0: c in TextAttribute at the cursor, which stays where it is.
void BiosWriteCell(uint8_t c);

// ConsoleOutput: write and write line (the text, then CR and LF).
void ConsoleWrite(std::string_view text);
void ConsoleWriteLine(std::string_view text);
