// lumivox-demo DIR: writes the demo collection into DIR: the art files (the program-drawn
// pieces and the markup pieces of the art folder), the opening and closing pictures, the music
// module and the sound-card driver files. --preview PNGDIR also draws each art piece and
// picture as a PNG, for whoever is drawing them.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "picturefile/PngWriter.h"
#include "platform/pc/Font.h"
#include "platform/pc/Render.h"
#include "tools/lumivox-demo/Collection.h"
#include "tools/lumivox-demo/Pictures.h"

namespace fs = std::filesystem;

namespace {

void PreviewPicture(const Picture& p, const fs::path& path) {
  Frame f;
  f.Width = p.Width;
  f.Height = p.Height;
  for (uint8_t i : p.Pixels) {
    const Rgb& c = p.Palette[i];
    f.Pixels.push_back((c.R << 16) | (c.G << 8) | c.B);
  }
  WritePngFile(path.c_str(), f.Width, f.Height, f.Pixels.data());
}

// A canvas as the VGA shows text: 9x16 cells in the default colours (blink shown steady).
void PreviewCanvas(const ArtCanvas& c, const fs::path& path) {
  static const uint32_t kColours[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                        0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                        0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  Frame f;
  f.Width = 80 * 9;
  f.Height = c.Height * 16;
  f.Pixels.assign(static_cast<size_t>(f.Width) * f.Height, 0);
  const uint8_t* font = VgaFont();
  for (int y = 0; y < c.Height; ++y) {
    for (int x = 0; x < c.Width; ++x) {
      const ArtCell& cell = c.At(x, y);
      for (int gy = 0; gy < 16; ++gy) {
        uint8_t bits = font[cell.Glyph * 16 + gy];
        for (int gx = 0; gx < 9; ++gx) {
          bool on = gx < 8 ? (bits >> (7 - gx)) & 1
                           : (cell.Glyph >= 0xC0 && cell.Glyph <= 0xDF && (bits & 1));
          uint32_t colour =
              on ? kColours[cell.Attribute & 15] : kColours[(cell.Attribute >> 4) & 7];
          f.Pixels[static_cast<size_t>(y * 16 + gy) * f.Width + x * 9 + gx] = colour;
        }
      }
    }
  }
  WritePngFile(path.c_str(), f.Width, f.Height, f.Pixels.data());
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir, preview, artDir = LUMIVOX_DEMO_ART_DIR;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--art") == 0 && i + 1 < argc) {
      artDir = argv[++i];
    } else if (std::strcmp(argv[i], "--preview") == 0 && i + 1 < argc) {
      preview = argv[++i];
    } else if (argv[i][0] != '-' && dir.empty()) {
      dir = argv[i];
    } else {
      dir.clear();
      break;
    }
  }
  if (dir.empty()) {
    std::fprintf(stderr, "usage: lumivox-demo DIR [--art ARTDIR] [--preview PNGDIR]\n");
    return 2;
  }
  std::string error;
  if (!WriteDemoCollection(dir, artDir, error)) {
    std::fprintf(stderr, "lumivox-demo: %s\n", error.c_str());
    return 1;
  }
  if (!preview.empty()) {
    std::error_code ec;
    fs::create_directories(preview, ec);
    PreviewPicture(DrawOpeningPicture(), fs::path(preview) / "Vok.png");
    PreviewPicture(DrawClosingPicture(), fs::path(preview) / "Vok2.png");
    std::vector<DrawnArt> art;
    CollectArt(artDir, art, error);
    for (const DrawnArt& m : art) {
      if (m.Picture.Height > 0) {
        PreviewCanvas(m.Picture, fs::path(preview) / (m.File.FileName + ".png"));
      }
    }
  }
  return 0;
}
