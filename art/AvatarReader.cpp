// Avatar/0 (.AVT), the FidoNet terminal codes: ^L clears the screen (attribute 3), ^Y c n
// repeats a glyph, ^V^A a sets the attribute (bit 7 masked), ^V^B sets the blink bit, ^V^C..^V^F
// move the cursor, ^V^G clears to the end of the line, ^V^H r c places the cursor. Of Avatar/0+,
// ^V^Y repeats a pattern; its area commands (scrolling, clearing and filling areas, insert
// mode, deleting) are passed over with their parameters and noted. The codes become the ANSI
// sequences that mean the same and the text is read by the ANSI reader, so that ANSI among the
// codes works as well.
#include <algorithm>

#include "art/ArtReader.h"
#include "art/SgrText.h"

namespace {

constexpr uint8_t kClear = 0x0c, kRepeat = 0x19, kCommand = 0x16;

}  // namespace

bool ReadAvatarArt(const uint8_t* data, size_t size, const SauceRecord& sauce, ArtCanvas& canvas,
                   std::string& reason) {
  const size_t length = sauce.Present ? std::min(size, sauce.ContentEnd) : size;
  const uint8_t* end = data + length;
  std::string ansi;
  ansi.reserve(length + length / 2);
  uint8_t attribute = 0x07;
  int passedOver = 0;
  bool truncated = false;
  // Repeats are bounded (2 MB of text, 25,000 full rows), so that a few bytes cannot ask for
  // gigabytes; real files repeat a few screens' worth at most.
  const size_t repeatBudget = size_t(1) << 21;
  size_t repeated = 0;
  auto repeat = [&](const uint8_t* pattern, size_t n, size_t count) {
    for (size_t i = 0; i < count && repeated < repeatBudget; ++i, repeated += n) {
      ansi.append(reinterpret_cast<const char*>(pattern), n);
    }
  };
  auto need = [&](const uint8_t* p, size_t n) {
    if (static_cast<size_t>(end - p) >= n) return true;
    truncated = true;
    return false;
  };
  for (const uint8_t* p = data; p < end;) {
    const uint8_t c = *p;
    if (c == kClear) {
      attribute = 3;
      ansi += "\x1b[2J\x1b[1;1H";
      AppendSgrForAttribute(ansi, attribute);
      ++p;
    } else if (c == kRepeat) {
      if (!need(p, 3)) break;
      repeat(p + 1, 1, p[2]);
      p += 3;
    } else if (c == kCommand) {
      if (!need(p, 2)) break;
      const uint8_t code = p[1];
      p += 2;
      switch (code) {
        case 1:  // set the attribute
          if (!need(p, 1)) break;
          attribute = *p++ & 0x7f;
          AppendSgrForAttribute(ansi, attribute);
          break;
        case 2:  // blink on
          attribute |= 0x80;
          AppendSgrForAttribute(ansi, attribute);
          break;
        case 3:
          ansi += "\x1b[A";
          break;
        case 4:
          ansi += "\x1b[B";
          break;
        case 5:
          ansi += "\x1b[D";
          break;
        case 6:
          ansi += "\x1b[C";
          break;
        case 7:
          ansi += "\x1b[K";
          break;
        case 8:  // row, column
          if (!need(p, 2)) break;
          ansi += "\x1b[" + std::to_string(std::max<int>(p[0], 1)) + ";" +
                  std::to_string(std::max<int>(p[1], 1)) + "H";
          p += 2;
          break;
        case 0x19: {  // Avatar/0+: n, n glyphs, count
          if (!need(p, 1)) break;
          const size_t n = p[0];
          if (!need(p, n + 2)) break;
          if (n > 0) repeat(p + 1, n, p[1 + n]);
          p += n + 2;
          break;
        }
        case 0x09:
          ++passedOver;
          break;  // insert mode
        case 0x0e:
          ++passedOver;
          break;    // delete a glyph
        case 0x0a:  // scroll an area up
        case 0x0b:
          ++passedOver, p += std::min<size_t>(5, end - p);
          break;  // or down
        case 0x0c:
          ++passedOver, p += std::min<size_t>(3, end - p);
          break;  // clear an area
        case 0x0d:
          ++passedOver, p += std::min<size_t>(4, end - p);
          break;  // fill an area
        default:
          ++passedOver;
          break;
      }
      if (truncated) break;
    } else {
      ansi += static_cast<char>(c);
      ++p;
    }
  }
  SauceRecord text = sauce;
  text.ContentEnd = ansi.size();
  if (!ReadAnsiArt(reinterpret_cast<const uint8_t*>(ansi.data()), ansi.size(), text, canvas,
                   reason)) {
    return false;
  }
  if (passedOver > 0) {
    canvas.Notes.push_back("AVT: " + std::to_string(passedOver) +
                           " Avatar commands not drawn (areas, insert mode)");
  }
  if (repeated >= repeatBudget) canvas.Notes.push_back("AVT: repeats cut after 2 MB of text");
  if (truncated) canvas.Notes.push_back("AVT: the file ends inside a command");
  return true;
}
