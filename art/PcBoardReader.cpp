// PCBoard (.PCB): text in code page 437 with @X colour codes (@X, then the background and the
// foreground as two hex digits), @CLS@ to clear the screen and @POS:n@ to go to column n; ANSI
// sequences often stand among them. The codes are turned into the ANSI sequences that mean the
// same and the whole read by the ANSI reader, so that both kinds of code act on one screen.
// Other @ codes (@USER@ and the like, filled in by the board) are left as the text they are.
#include <algorithm>
#include <cstring>

#include "art/ArtReader.h"
#include "art/SgrText.h"

namespace {

int HexDigit(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool StartsWithAt(const uint8_t* p, const uint8_t* end, const char* word) {
  const size_t n = std::strlen(word);
  return static_cast<size_t>(end - p) >= n && std::memcmp(p, word, n) == 0;
}

}  // namespace

bool ReadPcBoardArt(const uint8_t* data, size_t size, const SauceRecord& sauce, ArtCanvas& canvas,
                    std::string& reason) {
  const size_t length = sauce.Present ? std::min(size, sauce.ContentEnd) : size;
  const uint8_t* end = data + length;
  std::string ansi;
  ansi.reserve(length + length / 4);
  for (const uint8_t* p = data; p < end;) {
    if (*p == '@') {
      if (end - p >= 4 && (p[1] == 'X' || p[1] == 'x') && HexDigit(p[2]) >= 0 &&
          HexDigit(p[3]) >= 0) {
        AppendSgrForAttribute(ansi, static_cast<uint8_t>(HexDigit(p[2]) << 4 | HexDigit(p[3])));
        p += 4;
        continue;
      }
      if (StartsWithAt(p, end, "@CLS@")) {
        ansi += "\x1b[2J\x1b[1;1H";
        p += 5;
        continue;
      }
      if (StartsWithAt(p, end, "@POS:")) {
        const uint8_t* q = p + 5;
        int column = 0;
        while (q < end && *q >= '0' && *q <= '9' && column < 1000)
          column = column * 10 + *q++ - '0';
        if (q < end && *q == '@' && q > p + 5) {
          ansi += "\x1b[" + std::to_string(std::max(column, 1)) + "G";
          p = q + 1;
          continue;
        }
      }
    }
    ansi += static_cast<char>(*p++);
  }
  SauceRecord text = sauce;
  text.ContentEnd = ansi.size();
  if (!ReadAnsiArt(reinterpret_cast<const uint8_t*>(ansi.data()), ansi.size(), text, canvas,
                   reason)) {
    return false;
  }
  return true;
}
