// Code page 437 as the dumps and the final screen write it.
#include <gtest/gtest.h>

#include "platform/Cp437.h"

namespace {

// Spot-checks the mapping from bytes to Unicode, including control codes shown as graphics and
// zero shown as a blank, then the UTF-8 encoding of code points.
TEST(Cp437, GraphicFormsBlanksAndBlocks) {
  struct Case {
    uint8_t Byte;
    char32_t CodePoint;
  };
  const Case cases[] = {{0, 0x20},     {1, 0x263A},   {9, 0x25CB},   {27, 0x2190},  {31, 0x25BC},
                        {'A', 'A'},    {127, 0x2302}, {128, 0x00C7}, {176, 0x2591}, {196, 0x2500},
                        {219, 0x2588}, {223, 0x2580}, {250, 0x00B7}, {254, 0x25A0}, {255, 0x00A0}};
  for (const Case& c : cases) EXPECT_EQ(Cp437ToUnicode(c.Byte), c.CodePoint) << int(c.Byte);
}

// The three characters take one, two and three bytes, covering each length in turn.
TEST(Cp437, Utf8Encoding) {
  std::string s;
  AppendUtf8(s, 'A');
  AppendUtf8(s, 0x00A0);
  AppendUtf8(s, 0x2588);
  EXPECT_EQ(s, "A\xC2\xA0\xE2\x96\x88");
}

}  // namespace
