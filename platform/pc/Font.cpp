// PSF1 and PSF2 font loading through zlib (plain or gzip-compressed files).
#include "platform/pc/Font.h"

#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/pc/MessageText.h"
#include "platform/pc/Pc.h"

namespace {

constexpr const char* kDefaultFontPath = "/usr/share/consolefonts/default8x16.psf.gz";
// Console fonts are a few tens of kilobytes unpacked (512 glyphs of 32 rows of 32 dots and a
// Unicode table still fit many times over): more is no font, and a device such as /dev/zero
// would never end.
constexpr size_t kMaxFontBytes = 1 << 20;

}  // namespace

bool ReadFontFile(const char* path, std::vector<uint8_t>& data, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    data.clear();
    return false;
  };
  gzFile f = gzopen(path, "rb");
  if (!f) return fail(std::string("cannot open it: ") + std::strerror(errno ? errno : ENOMEM));
  uint8_t buf[4096];
  int n;
  while ((n = gzread(f, buf, sizeof buf)) > 0) {
    if (data.size() + static_cast<size_t>(n) > kMaxFontBytes) {
      gzclose(f);
      return fail("it is larger than 1 MiB, which no console font is");
    }
    data.insert(data.end(), buf, buf + n);
  }
  int code = Z_OK;
  const char* message = n < 0 ? gzerror(f, &code) : nullptr;
  std::string failure =
      message ? std::string("cannot read it: ") + (code == Z_ERRNO ? std::strerror(errno) : message)
              : "";
  gzclose(f);
  if (n < 0) return fail(failure);
  if (data.empty()) return fail("it is empty");
  return true;
}

bool ParsePsfFont(const uint8_t* d, size_t size, uint8_t* glyphs) {
  if (size >= 4 && d[0] == 0x36 && d[1] == 0x04) {
    int height = d[3];
    if (height <= 0 || size < 4 + 256u * height) return false;
    for (int g = 0; g < 256; ++g) {
      for (int r = 0; r < 16; ++r) {
        glyphs[g * 16 + r] = r < height ? d[4 + g * height + r] : 0;
      }
    }
    return true;
  }
  if (size >= 32 && d[0] == 0x72 && d[1] == 0xB5 && d[2] == 0x4A && d[3] == 0x86) {
    auto word = [&](int at) {
      return static_cast<uint32_t>(d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) |
                                   (d[at + 3] << 24));
    };
    uint32_t header = word(8), count = word(16), bytes = word(20), height = word(24),
             width = word(28);
    uint32_t rowBytes = (width + 7) / 8;
    // Each glyph must hold its rows: a smaller glyph size would read the rows of the last ones
    // beyond the file.
    if (count < 256 || width == 0 || width > 8 || height == 0 ||
        bytes < uint64_t{height} * rowBytes || size < header + 256ull * bytes) {
      return false;
    }
    for (int g = 0; g < 256; ++g) {
      for (uint32_t r = 0; r < 16; ++r) {
        glyphs[g * 16 + r] = r < height ? d[header + g * bytes + r * rowBytes] : 0;
      }
    }
    return true;
  }
  return false;
}

namespace {

void BuiltIn() {
  // Without a font file: blocks and shades stay recognisable, other glyphs show as a box.
  for (int g = 0; g < 256; ++g) {
    for (int r = 0; r < 16; ++r) {
      uint8_t v = 0;
      if (g == 219)
        v = 0xFF;
      else if (g == 220)
        v = r >= 8 ? 0xFF : 0;
      else if (g == 223)
        v = r < 8 ? 0xFF : 0;
      else if (g == 221)
        v = 0xF0;
      else if (g == 222)
        v = 0x0F;
      else if (g == 176)
        v = (r % 2) ? 0x22 : 0x88;
      else if (g == 177)
        v = (r % 2) ? 0x55 : 0xAA;
      else if (g == 178)
        v = (r % 2) ? 0xDD : 0x77;
      else if (g != 0 && g != 32 && g != 255)
        v = (r >= 3 && r <= 12) ? (r == 3 || r == 12 ? 0x7E : 0x42) : 0;
      Pc.Font.Glyphs[g * 16 + r] = v;
    }
  }
}

// The console's default font is the VGA BIOS's 8x16 font but for four glyphs, drawn differently
// there; these rows make it the VGA's again, so that every screen shows what a VGA shows. Fonts
// named by LUMIVOX_FONT are taken as they are.
struct GlyphCorrection {
  uint8_t Glyph;
  uint8_t Rows[16];
};
constexpr GlyphCorrection kVgaGlyphs[] = {
    {0x2D, {0, 0, 0, 0, 0, 0, 0, 0xFE, 0, 0, 0, 0, 0, 0, 0, 0}},
    {0x30, {0, 0, 0x3C, 0x66, 0xC3, 0xC3, 0xDB, 0xDB, 0xC3, 0xC3, 0x66, 0x3C, 0, 0, 0, 0}},
    {0x40, {0, 0, 0, 0x7C, 0xC6, 0xC6, 0xDE, 0xDE, 0xDE, 0xDC, 0xC0, 0x7C, 0, 0, 0, 0}},
};

void CorrectDefaultFont() {
  uint8_t* glyphs = Pc.Font.Glyphs;
  for (const GlyphCorrection& c : kVgaGlyphs) std::memcpy(glyphs + c.Glyph * 16, c.Rows, 16);
  glyphs[0xF4 * 16 + 5] = 0x18;  // the top of the integral sign
}

// The font file's glyphs into the cache; false with the reason when it is no font.
bool LoadFont(const char* path, std::string& error) {
  std::vector<uint8_t> data;
  if (!ReadFontFile(path, data, &error)) return false;
  if (ParsePsfFont(data.data(), data.size(), Pc.Font.Glyphs)) return true;
  error = "it is no PSF font of 256 glyphs at most 8 dots wide";
  return false;
}

}  // namespace

const uint8_t* VgaFont() {
  FontCacheState& font = Pc.Font;
  if (!font.Tried) {
    font.Tried = true;
    std::string error;
    const char* chosen = std::getenv("LUMIVOX_FONT");
    if (chosen && *chosen) {
      font.Loaded = LoadFont(chosen, error);
      // A font asked for and not usable is said, once a machine, and the default one is shown.
      if (!font.Loaded) {
        std::fprintf(stderr, "lumivox: LUMIVOX_FONT: %s: %s; the default font is used\n",
                     QuotedForMessage(chosen).c_str(), error.c_str());
      }
    }
    if (!font.Loaded) {
      font.Loaded = LoadFont(kDefaultFontPath, error);
      if (font.Loaded) CorrectDefaultFont();
    }
    if (!font.Loaded) BuiltIn();
  }
  return font.Glyphs;
}

bool VgaFontLoaded() {
  VgaFont();
  return Pc.Font.Loaded;
}
