// The tests' PCX files, encoded by the shared encoder.
#include "tests/support/PcxWriter.h"

#include "tests/support/RunLumivox.h"

// Makes two test pictures whose pixels and colours follow from simple formulas, and writes them as
// encoded PCX files.
void WritePcxFile(const std::string& path, const PcxPicture& picture) {
  WriteFileBytes(path, EncodePcx(picture));
}

PcxPicture BandsPicture256() {
  PcxPicture p = BlankPcx(320, 200, 8, 1);
  for (int y = 0; y < 200; ++y) {
    // Eight bands of 16 steps use colours 0 to 127: x 45, y 30 gives 1 * 16 + 2 = 18.
    for (int x = 0; x < 320; ++x) p.At(x, y) = static_cast<uint8_t>((y / 25) * 16 + x / 20);
  }
  for (int i = 0; i < 256; ++i) {
    // Colour 18 becomes red 32, green 32, blue 237.
    p.TrailerColours[i * 3] = static_cast<uint8_t>((i % 16) * 16);
    p.TrailerColours[i * 3 + 1] = static_cast<uint8_t>((i / 16) * 32);
    p.TrailerColours[i * 3 + 2] = static_cast<uint8_t>(255 - i);
  }
  return p;
}

PcxPicture BoxesPicture16() {
  PcxPicture p = BlankPcx(640, 480, 1, 4);
  for (int y = 0; y < 480; ++y) {
    // Four by four boxes use each of the 16 colours once: x 200, y 130 gives 5.
    for (int x = 0; x < 640; ++x) p.At(x, y) = static_cast<uint8_t>((y / 120) * 4 + x / 160);
  }
  for (int i = 0; i < 16; ++i) {
    p.ColorMap[i * 3] = static_cast<uint8_t>(i * 16);
    p.ColorMap[i * 3 + 1] = static_cast<uint8_t>(255 - i * 16);
    p.ColorMap[i * 3 + 2] = static_cast<uint8_t>((i % 4) * 80);
  }
  return p;
}

void WriteCollectionPictures(const std::string& dir) {
  WritePcxFile(dir + "/Vok.vkp", BandsPicture256());
  WritePcxFile(dir + "/Vok2.vkp", BoxesPicture16());
}
