// Code page 437 to Unicode, with the graphic forms of 1 to 31 and 127 (as the VGA shows them),
// 0 as a blank and 255 as U+00A0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

char32_t Cp437ToUnicode(uint8_t c);
void AppendUtf8(std::string& out, char32_t codePoint);
// The same into a buffer of at least 4 bytes, without allocating; the length written.
size_t EncodeUtf8(char* out, char32_t codePoint);
