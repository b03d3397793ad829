// The choice among the old zip decoders by method number and flags.
#include "archive/legacy/OldZip.h"

bool IsOldZipMethod(int method) {
  // Must stay in step with the cases DecodeOldZip handles.
  return method >= 1 && method <= 6;
}

bool DecodeOldZip(int method, uint16_t flags, const uint8_t* data, size_t size, size_t expected,
                  std::vector<uint8_t>& out, std::string& reason) {
  switch (method) {
    case 1:
      return Unshrink(data, size, expected, out, reason);
    case 2:
    case 3:
    case 4:
    case 5:
      // Methods 2 to 5 become factors 1 to 4, the range Unreduce accepts.
      return Unreduce(data, size, method - 1, expected, out, reason);
    case 6:
      // Flags of 6 give the 8 KiB window and a literal tree, so copies start at 3 bytes.
      return Explode(data, size, (flags & 2) != 0, (flags & 4) != 0, expected, out, reason);
    default:
      // Each decoder clears `out` itself; no decoder runs here.
      out.clear();
      reason = "method " + std::to_string(method) + " is not an old zip method";
      return false;
  }
}
