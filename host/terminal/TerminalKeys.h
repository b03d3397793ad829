// The bytes a terminal sends for keys, turned into the keystrokes the keyboard BIOS stores: a
// character with its scan code, extended keys as character 0 and their scan code, keypad keys
// left to the emulated NumLock. Cursor, paging, function and keypad keys are understood in the
// forms of xterm, VT220, rxvt and the Linux console (CSI and SS3, with modifiers); Alt comes as
// an Esc before the key. The keystrokes are those of the BIOS table (platform/pc/BiosKeys.h)
// that every host shares, so the keys only the enhanced keyboard makes (F11, Ctrl+Up, Alt+Up
// ...) store nothing. Pure: bytes in, keys out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/pc/PcKey.h"

// Appends the keys at the front of input and returns how many bytes they took. What is left is
// an unfinished sequence: a lone Esc, the start of an escape sequence or of a UTF-8 character,
// to be read again with the bytes that follow. With flush (nothing more came within the Esc
// timeout) everything is taken: an unfinished escape sequence is an Esc key and the keys of the
// bytes after it. Sequences of no key (mouse, focus, unknown ones) are passed over.
size_t ParseTerminalInput(std::string_view input, bool flush, std::vector<PcKey>& keys);
