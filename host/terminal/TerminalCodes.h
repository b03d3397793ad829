// The bytes the terminal host sends for a colour and for a glyph, written into a caller's buffer
// without allocating (the crash handlers use them too). A glyph never goes out as a control
// byte: whatever the screen holds reaches the terminal as a printable character.
#pragma once

#include <cstddef>
#include <cstdint>

enum class ColourDepth { TrueColour, Palette256 };

// 24-bit colour when COLORTERM says the terminal has it ("truecolor" or "24bit") or TERM names a
// direct-colour entry; the 256-colour palette otherwise. Either argument may be null.
ColourDepth ChooseColourDepth(const char* colorterm, const char* term);

// The nearest entry of the xterm palette's colour cube and grey ramp (16 to 255) to 0xRRGGBB; the
// first 16 are left out because terminals give them colours of their own.
uint8_t Xterm256Index(uint32_t rgb);

// A colour as the terminal is sent it: the RGB itself, or its palette index (with a mark bit, so
// that equal wire colours mean equal colours on the screen).
uint32_t WireColour(uint32_t rgb, ColourDepth depth);

// The SGR parameters of a wire colour, "38;2;R;G;B" / "48;5;N" (foreground or background), with
// no lead-in and no final; the length written (at most 19).
size_t FormatColourParameters(char* out, uint32_t wire, bool background);

// A glyph in UTF-8 (at most 4 bytes): control code points (below 20h, 7Fh to 9Fh), surrogates and
// values past Unicode become "?", so no cell can send the terminal a control of its own.
size_t EncodeGlyph(char* out, char32_t glyph);

// Writes decimal digits; the length written.
size_t FormatNumber(char* out, unsigned value);
