// Any text as LUMIVOX_KEYS. A refusal is one line that starts with the variable's name; an
// accepted script's items each parse alone, their times within what the virtual clock counts.
#include <cstdint>
#include <string>

#include "host/headless/HeadlessHost.h"
#include "tests/fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  // The environment's value ends at its first NUL.
  std::string text(reinterpret_cast<const char*>(data), size);
  text = text.c_str();
  HeadlessHost host;
  std::string error;
  if (!host.Configure(text.c_str(), nullptr, false, error)) {
    if (error.rfind("LUMIVOX_KEYS: ", 0) != 0) FuzzFail("fuzz_keys", "a refusal unnamed");
    for (char c : error) {
      if (static_cast<unsigned char>(c) < 0x20) FuzzFail("fuzz_keys", "a refusal of two lines");
    }
    return 0;
  }
  // Each item of an accepted script is a key on its own, at a time the clock can reach.
  size_t start = 0;
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    std::string item =
        text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (!item.empty()) {
      ScriptedKey key;
      if (!ParseScriptedKey(item, key)) FuzzFail("fuzz_keys", "an accepted item does not parse");
      if (key.AtMillis < -1 || key.AtMillis > INT64_MAX / 1000) {
        FuzzFail("fuzz_keys", "a time past the clock's range");
      }
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return 0;
}
