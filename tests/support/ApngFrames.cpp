// Walking an APNG's chunks: each fcTL opens a frame, its IDAT or fdAT data decoded from the
// indexed rows and laid over the picture so far.
#include "tests/support/ApngFrames.h"

#include "tests/support/BlinkPhases.h"

namespace {

// Most significant byte first, as PNG stores numbers: 00 00 01 40 gives 320. The caller makes sure
// four bytes are there; going through uint8_t keeps bytes above 7Fh from being sign-extended.
uint32_t Be32(const std::string& s, size_t at) {
  const auto* p = reinterpret_cast<const uint8_t*>(s.data()) + at;
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

uint16_t Be16(const std::string& s, size_t at) {
  const auto* p = reinterpret_cast<const uint8_t*>(s.data()) + at;
  return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

}  // namespace

// Each returned frame holds the whole picture as it stands after that frame, not just the changed
// rectangle. On false, frames may still hold those finished before the fault.
bool ReadApngFrames(const std::string& bytes, int& width, int& height,
                    std::vector<ApngFrame>& frames) {
  frames.clear();
  std::string header, palette, control, data;
  std::vector<uint32_t> picture;
  // The frame collected so far onto the picture.
  auto close = [&]() {
    // The first fcTL comes before any image data, so there is nothing to lay down yet and that is
    // no error.
    if (data.empty()) return true;
    int w = width, h = height, x0 = 0, y0 = 0;
    ApngFrame frame;
    // Without an fcTL the data covers the whole picture, as in a plain PNG.
    if (!control.empty()) {
      // Bytes 0 to 3 of an fcTL are its sequence number, so the width starts at 4.
      w = static_cast<int>(Be32(control, 4)), h = static_cast<int>(Be32(control, 8));
      x0 = static_cast<int>(Be32(control, 12)), y0 = static_cast<int>(Be32(control, 16));
      frame.DelayNumerator = Be16(control, 20);
      frame.DelayDenominator = Be16(control, 22);
    }
    std::vector<uint32_t> dots;
    if (x0 + w > width || y0 + h > height ||
        !DecodeIndexedFrame(data, w, h, static_cast<uint8_t>(header[8]), palette, dots)) {
      return false;
    }
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) picture[size_t(y0 + y) * width + x0 + x] = dots[y * w + x];
    }
    frame.Dots = picture;
    frames.push_back(std::move(frame));
    data.clear();
    return true;
  };
  if (bytes.size() < 8 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return false;
  for (size_t at = 8; at + 12 <= bytes.size();) {
    const uint32_t size = Be32(bytes, at);
    // The loop condition keeps this subtraction from wrapping below zero.
    if (size > bytes.size() - at - 12) return false;
    const std::string type = bytes.substr(at + 4, 4), chunk = bytes.substr(at + 8, size);
    if (type == "IHDR") {
      if (chunk.size() < 13 || chunk[9] != 3) return false;  // indexed colour only
      header = chunk;
      width = static_cast<int>(Be32(chunk, 0)), height = static_cast<int>(Be32(chunk, 4));
      picture.assign(static_cast<size_t>(width) * height, 0);
    }
    if (type == "PLTE") palette = chunk;
    if (type == "fcTL") {
      // Close first: the collected data belongs to the old control, which the next line replaces.
      if (!close() || chunk.size() < 26) return false;
      control = chunk;
    }
    if (type == "IDAT") data += chunk;
    // An fdAT starts with a 4-byte sequence number that is not part of the compressed stream.
    if (type == "fdAT") data += chunk.substr(4);
    // No fcTL follows the last frame, so IEND closes it.
    if (type == "IEND" && !close()) return false;
    at += 12 + size;
  }
  return !frames.empty();
}
