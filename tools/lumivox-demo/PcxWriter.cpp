// The collection's pictures on the shared encoder: they say the screen they were made for, and
// each plane's bytes are encoded on their own, so that no run crosses a plane or a line however
// a reader decodes them.
#include "tools/lumivox-demo/PcxWriter.h"

#include "picturefile/PcxEncoder.h"

namespace {

PcxPicture CollectionPicture(int width, int height, uint8_t bits, uint8_t planes,
                             const std::vector<uint8_t>& pixels) {
  PcxPicture p = BlankPcx(width, height, bits, planes);
  p.Pixels = pixels;
  p.HScreenSize = static_cast<uint16_t>(width);
  p.VScreenSize = static_cast<uint16_t>(height);
  p.RunsEndAtPlanes = true;
  return p;
}

void PutColours(const std::vector<Rgb>& palette, size_t count, uint8_t* out) {
  for (size_t i = 0; i < count && i < palette.size(); ++i) {
    out[i * 3] = palette[i].R;
    out[i * 3 + 1] = palette[i].G;
    out[i * 3 + 2] = palette[i].B;
  }
}

}  // namespace

std::string MakePcx256(int width, int height, const std::vector<uint8_t>& pixels,
                       const std::vector<Rgb>& palette) {
  PcxPicture p = CollectionPicture(width, height, 8, 1, pixels);
  PutColours(palette, 256, p.TrailerColours);
  return EncodePcx(p);
}

std::string MakePcx16(int width, int height, const std::vector<uint8_t>& pixels,
                      const std::vector<Rgb>& palette) {
  PcxPicture p = CollectionPicture(width, height, 1, 4, pixels);
  PutColours(palette, 16, p.ColorMap);
  return EncodePcx(p);
}
