// Any bytes as a sound driver file. The reader answers ready or bad identification only, and a
// file it reads as a family is one the writer's text for that family reads the same as.
#include <cstdint>
#include <string_view>

#include "platform/SoundKit.h"
#include "platform/pc/DriverFile.h"
#include "tests/fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxDriverFileBytes) return 0;
  DriverFamily family;
  uint16_t result =
      ParseDriverFile(std::string_view(reinterpret_cast<const char*>(data), size), family);
  if (result == kDriverBadIdentification) return 0;
  if (result != kDriverReady) FuzzFail("fuzz_driver", "an answer of neither kind");
  DriverFamily again;
  if (ParseDriverFile(DriverFileText(family), again) != kDriverReady || again != family) {
    FuzzFail("fuzz_driver", "the family's own text reads otherwise");
  }
  return 0;
}
