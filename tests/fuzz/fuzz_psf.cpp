// Any bytes as a PSF font (LUMIVOX_FONT, after its gzip layer). The reader must stay inside
// the bytes (the sanitizers watch every read; the replay gives each input an allocation of
// exactly its size) and refuse what it cannot read without touching the glyphs.
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/pc/Font.h"
#include "tests/fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> glyphs(256 * 16, 0xA5);
  if (!ParsePsfFont(data, size, glyphs.data())) {
    for (uint8_t b : glyphs) {
      if (b != 0xA5) FuzzFail("fuzz_psf", "a refused font changed the glyphs");
    }
  }
  return 0;
}
