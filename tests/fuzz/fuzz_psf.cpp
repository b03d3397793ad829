// Any bytes as a PSF font (LUMIVOX_FONT, after its gzip layer; the ROM's 8x14 and 8x8 fonts
// through their Unicode tables). The readers must stay inside the bytes (the sanitizers watch
// every read; the replay gives each input an allocation of exactly its size) and refuse what
// they cannot read without touching the glyphs.
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/pc/Font.h"
#include "platform/pc/RomFonts.h"
#include "tests/fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> glyphs(256 * 16, 0xA5);
  if (!ParsePsfFont(data, size, glyphs.data())) {
    for (uint8_t b : glyphs) {
      if (b != 0xA5) FuzzFail("fuzz_psf", "a refused font changed the glyphs");
    }
  }
  for (int height : {8, 14, 16}) {
    std::vector<uint8_t> byCode(256 * static_cast<size_t>(height), 0xA5);
    bool found[256] = {};
    const bool read = ParsePsfByCodePage437(data, size, height, byCode.data(), found);
    for (int code = 0; code < 256; ++code) {
      if (found[code] && !read) FuzzFail("fuzz_psf", "a refused table placed a glyph");
      if (found[code]) continue;
      for (int r = 0; r < height; ++r) {
        if (byCode[code * height + r] != 0xA5) FuzzFail("fuzz_psf", "a glyph not found changed");
      }
    }
  }
  return 0;
}
