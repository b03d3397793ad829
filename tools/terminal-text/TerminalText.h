// Text for the user's terminal: file names with every control byte escaped as ls does (C
// escapes such as \n, else \ooo; bytes the terminal's encoding cannot show likewise), and
// code page 437 titles in the terminal's encoding.
#pragma once

#include <string>

// Reads the terminal's encoding from the locale (UTF-8 or not); called once at start.
void ReadTerminalEncoding();
std::string EscapedName(const std::string& bytes);
std::string TitleForTerminal(const std::string& cp437);
