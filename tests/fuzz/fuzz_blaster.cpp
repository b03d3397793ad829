// Any text as the BLASTER variable (the first 255 bytes, as the program's strings hold it).
// Each field is automatic or what its characters spell: a port of at most three characters
// (210 to 260 as the hex ports they name), an interrupt and a DMA channel of one digit.
#include <cstdint>
#include <string_view>

#include "music/Music.h"
#include "platform/SoundKit.h"
#include "tests/fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ShortString blaster =
      MakeShortString(std::string_view(reinterpret_cast<const char*>(data), size));
  uint16_t port = 0;
  uint8_t irq = 0, dma = 0;
  ReadBlasterSettings(blaster, port, irq, dma);
  bool hexPort = port >= 0x210 && port <= 0x260 && port % 16 == 0;
  bool spelled = static_cast<int16_t>(port) >= -99 && static_cast<int16_t>(port) <= 999;
  if (port != kAutoPort && !hexPort && !spelled) FuzzFail("fuzz_blaster", "a port of no field");
  if (irq != kAutoIrq && irq > 9) FuzzFail("fuzz_blaster", "an interrupt of no digit");
  if (dma != kAutoDma && dma > 9) FuzzFail("fuzz_blaster", "a DMA channel of no digit");
  return 0;
}
