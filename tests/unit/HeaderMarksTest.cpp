// The header's markers: a run of "lumivox:" words right after the description's closing quote,
// each matched exactly; unknown words of the run passed over, the run ended by any other word.
#include <gtest/gtest.h>

#include "app/Catalog.h"

namespace {

TEST(HeaderMarks, TheRunOfWordsAfterTheClosingQuote) {
  struct Case {
    const char* Line;
    HeaderMarks Marks;
  } cases[] = {
      {"@@DESCRIPT \"A\"", {}},
      {"@@DESCRIPT \"A\" lumivox:full-rows", {.FullRows = true}},
      {"@@DESCRIPT \"A\" lumivox:ice-colours lumivox:column-80 lumivox:control-glyphs",
       {.IceColours = true, .Column80 = true, .ControlGlyphs = true}},
      {"@@DESCRIPT \"A\" lumivox:wobble lumivox:8-dot-cells", {.EightDots = true}},
      {"@@DESCRIPT \"A\" lumivox:own-palette lumivox:own-font",
       {.OwnPalette = true, .OwnFont = true}},
      {"@@DESCRIPT \"A\" lumivox:own-font by hand lumivox:own-palette", {.OwnFont = true}},
      {"@@DESCRIPT \"A\" by hand lumivox:own-font", {}},
      {"@@DESCRIPT \"A\"  lumivox:own-font", {}},
      {"@@DESCRIPT \"A\" lumivox:own-fonts", {}},
      {"@@DESCRIPT \"A\" LUMIVOX:OWN-FONT", {}},
      {"@@DESCRIPT \"lumivox:own-font\"", {}},
      {"@@DESCRIPT \"A\" lumivox:", {}},
      {"no header \"A\" lumivox:own-font", {}},
  };
  for (const Case& c : cases) {
    const HeaderMarks m = ReadHeaderMarks(MakeShortString(c.Line));
    EXPECT_EQ(m.IceColours, c.Marks.IceColours) << c.Line;
    EXPECT_EQ(m.FullRows, c.Marks.FullRows) << c.Line;
    EXPECT_EQ(m.Column80, c.Marks.Column80) << c.Line;
    EXPECT_EQ(m.ControlGlyphs, c.Marks.ControlGlyphs) << c.Line;
    EXPECT_EQ(m.EightDots, c.Marks.EightDots) << c.Line;
    EXPECT_EQ(m.OwnPalette, c.Marks.OwnPalette) << c.Line;
    EXPECT_EQ(m.OwnFont, c.Marks.OwnFont) << c.Line;
  }
}

}  // namespace
