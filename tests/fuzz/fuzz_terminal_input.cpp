// Any bytes from the terminal through the key parser, whole and in the pieces the input's first
// byte chooses (as reads deliver them). Every call takes no more than it was given, a flush
// takes everything, and the keys do not depend on how the bytes were split.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/terminal/TerminalKeys.h"
#include "tests/fuzz/FuzzCheck.h"

namespace {

bool Same(const PcKey& a, const PcKey& b) {
  return a.Type == b.Type && a.Character == b.Character && a.ScanCode == b.ScanCode &&
         a.Pad == b.Pad;
}

// The keys of the bytes read in pieces of `piece` bytes, with a flush at the end.
std::vector<PcKey> Parse(std::string_view bytes, size_t piece) {
  std::vector<PcKey> keys;
  std::string pending;
  for (size_t at = 0; at < bytes.size(); at += piece) {
    pending.append(bytes.substr(at, piece));
    size_t taken = ParseTerminalInput(pending, false, keys);
    if (taken > pending.size()) FuzzFail("fuzz_terminal_input", "took more than it was given");
    pending.erase(0, taken);
  }
  size_t taken = ParseTerminalInput(pending, true, keys);
  if (taken != pending.size()) FuzzFail("fuzz_terminal_input", "a flush left bytes");
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 4096) return 0;
  size_t piece = 1 + data[0] % 16;
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  std::vector<PcKey> whole = Parse(bytes, bytes.size() + 1);
  std::vector<PcKey> pieces = Parse(bytes, piece);
  if (whole.size() != pieces.size()) FuzzFail("fuzz_terminal_input", "pieces give other keys");
  for (size_t i = 0; i < whole.size(); ++i) {
    if (!Same(whole[i], pieces[i])) FuzzFail("fuzz_terminal_input", "pieces give other keys");
  }
  return 0;
}
