// The DOS code pages SAUCE's font names name (437, 720, 737, 775, 819, 850, 852, 855, 857,
// 858, 860-866, 869, 872): what each byte shows, as Unicode.
#pragma once

#include <cstdint>

// The 256 characters of the code page of that number ("850"), 0 for a byte without one; null
// for a code page not known.
const uint16_t* CodePageCharacters(const char* name);
