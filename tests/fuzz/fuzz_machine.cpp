// Any text as LUMIVOX_MACHINE. A refusal is one line that starts with the variable's name; an
// accepted profile is one of the machines the documentation lists.
#include <cstdint>
#include <string>

#include "platform/pc/Pc.h"
#include "tests/fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  std::string text(reinterpret_cast<const char*>(data), size);
  MachineProfile profile;
  std::string error;
  if (!ParseMachineProfile(text, profile, error)) {
    if (error.rfind("LUMIVOX_MACHINE: ", 0) != 0) FuzzFail("fuzz_machine", "a refusal unnamed");
    for (char c : error) {
      if (static_cast<unsigned char>(c) < 0x20) FuzzFail("fuzz_machine", "a refusal of two lines");
    }
    return 0;
  }
  if (static_cast<int>(profile.Cpu) < static_cast<int>(CpuKind::V20) ||
      static_cast<int>(profile.Cpu) > static_cast<int>(CpuKind::I486)) {
    FuzzFail("fuzz_machine", "a processor of no kind");
  }
  return 0;
}
