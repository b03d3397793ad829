// Any bytes as a marked collection file: its first line through the header's markers, its end
// through the data part's footer and blocks, and what they give loaded into the emulated VGA
// as the viewer loads it. A marker is only a word of the line; palette entries are 6-bit, fonts
// have 256 or 512 glyphs; what parses writes back to the same blocks and parses again the same;
// a loaded font is in the character generator, and the VGA's own is back after the restore.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "app/Catalog.h"
#include "app/PieceData.h"
#include "gfx/Palette.h"
#include "gfx/TextFont.h"
#include "platform/pc/CharacterGenerator.h"
#include "platform/pc/Font.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/support/TestMachine.h"
#include "tools/collection/Conversion.h"

namespace {

constexpr const char* kTarget = "fuzz_piece_data";

void CheckMarks(std::string_view first) {
  const ShortString line = MakeShortString(first.substr(0, 255));
  const HeaderMarks marks = ReadHeaderMarks(line);
  const std::pair<bool, const char*> words[] = {
      {marks.IceColours, kIceMarker},     {marks.FullRows, kFullRowsMarker},
      {marks.Column80, kColumn80Marker},  {marks.ControlGlyphs, kControlGlyphsMarker},
      {marks.EightDots, kEightDotMarker}, {marks.OwnPalette, kOwnPaletteMarker},
      {marks.OwnFont, kOwnFontMarker},
  };
  for (const auto& [on, word] : words) {
    if (on && View(line).find(std::string(" ") + word) == std::string_view::npos) {
      FuzzFail(kTarget, "a marker that is not a word of the line");
    }
  }
}

void CheckLook(const PieceLookRecord& look) {
  if (look.HasColours) {
    for (uint8_t v : look.Colours) {
      if (v > 63) FuzzFail(kTarget, "a colour above 63");
    }
  }
  if (look.HasFont != (look.Glyphs == 256 || look.Glyphs == 512)) {
    FuzzFail(kTarget, "a font of another glyph count");
  }
}

// The look written back as the pack writes it parses to the same look.
void CheckRoundTrip(const PieceLookRecord& look) {
  std::vector<uint8_t> palette, font;
  if (look.HasColours) palette.assign(look.Colours, look.Colours + 48);
  if (look.HasFont) font.assign(look.Font, look.Font + look.Glyphs * 16);
  const std::string part = PieceDataPart(palette, font);
  if (part.empty()) return;
  const size_t blocks = part.size() - 1 - kPieceDataFooter;
  static PieceLookRecord again;
  if (!ParsePieceData(reinterpret_cast<const uint8_t*>(part.data()) + 1, blocks, again) ||
      again.HasColours != look.HasColours || again.HasFont != look.HasFont ||
      std::memcmp(again.Colours, look.Colours, look.HasColours ? 48 : 0) != 0 ||
      std::memcmp(again.Font, look.Font, look.HasFont ? look.Glyphs * 16u : 0) != 0) {
    FuzzFail(kTarget, "the data part written back parses otherwise");
  }
}

// The font into the character generator and out again, the colours into the fade's target.
void CheckLoading(const PieceLookRecord& look) {
  StartTestMachine();
  if (look.HasColours) UseTextColours(look.Colours);
  if (!look.HasFont) return;
  LoadTextFont(look.Font, look.Glyphs);
  for (int half = 0; half * 256 < look.Glyphs; ++half) {
    const uint8_t* map = FontMap(half);
    for (int g = 0; g < 256; ++g) {
      if (std::memcmp(map + g * kFontSlotBytes, look.Font + (half * 256 + g) * 16, 16) != 0) {
        FuzzFail(kTarget, "a glyph not in the character generator");
      }
    }
  }
  RestoreTextFont();
  int b = -1, a = -1;
  SelectedFontMaps(b, a);
  const uint8_t* map = FontMap(0);
  for (int g = 0; g < 256; ++g) {
    if (std::memcmp(map + g * kFontSlotBytes, VgaFont() + g * 16, 16) != 0 || a != 0 || b != 0) {
      FuzzFail(kTarget, "the VGA's own font not back");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckMarks(bytes.substr(0, bytes.find('\r')));
  // The blocks as the viewer finds them from the file's end.
  static PieceLookRecord look;
  look = {};
  uint32_t length = 0;
  if (size >= kPieceDataFooter && size < (1u << 31) &&
      PieceDataLength(data + size - kPieceDataFooter, static_cast<uint32_t>(size), length)) {
    ParsePieceData(data + size - kPieceDataFooter - length, length, look);
  }
  CheckLook(look);
  CheckRoundTrip(look);
  CheckLoading(look);
  return 0;
}
