// An attribute as the SGR sequence that sets it.
#include "art/SgrText.h"

#include "platform/AnsiColours.h"

void AppendSgrForAttribute(std::string& out, uint8_t attribute) {
  out += "\x1b[0;";
  if (attribute & 0x08) out += "1;";
  if (attribute & 0x80) out += "5;";
  out += '3';
  out += static_cast<char>('0' + AnsiColourOfPc(attribute));
  out += ";4";
  out += static_cast<char>('0' + AnsiColourOfPc(attribute >> 4));
  out += 'm';
}
