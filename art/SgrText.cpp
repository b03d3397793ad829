// An attribute as the SGR sequence that sets it.
#include "art/SgrText.h"

namespace {

// VGA colour numbers run blue, green, red from bit 0; ANSI's run red, green, blue.
char AnsiColourDigit(int vga) {
  return static_cast<char>('0' + ((vga & 1) << 2 | (vga & 2) | (vga & 4) >> 2));
}

}  // namespace

void AppendSgrForAttribute(std::string& out, uint8_t attribute) {
  out += "\x1b[0;";
  if (attribute & 0x08) out += "1;";
  if (attribute & 0x80) out += "5;";
  out += '3';
  out += AnsiColourDigit(attribute & 7);
  out += ";4";
  out += AnsiColourDigit((attribute >> 4) & 7);
  out += 'm';
}
