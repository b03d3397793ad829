// Arbitrary bytes through each reader of the formats that are not ANSI (XBin, BIN, ArtWorx,
// iCEDraw, TundraDraw, PCBoard, Avatar), called directly with a SAUCE record the input makes, so
// that widths, file types and the iCE flag come from the input too. Whatever the bytes, the
// canvas is well formed and inside the engine's limits, its palette holds 6-bit colours, and
// mapping it to the VGA's colours keeps its cells in their limits.
//
// Input: 1 byte choosing the reader, 1 byte of SAUCE (bit 0: present, bit 1: iCE, bits 2-3:
// data type none / character / BinaryText / XBin), 2 bytes of file type and TInfo1, then the file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "art/ArtPalette.h"
#include "art/ArtReader.h"
#include "tests/fuzz/FuzzCheck.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  FuzzFail("fuzz_formats", what);
}

using Reader = bool (*)(const uint8_t*, size_t, const SauceRecord&, ArtCanvas&, std::string&);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4 || size > (1u << 20)) return 0;
  static const Reader kReaders[] = {ReadXBinArt,    ReadBinArt,        ReadArtWorxArt,
                                    ReadIceDrawArt, ReadTundraDrawArt, ReadPcBoardArt,
                                    ReadAvatarArt};
  const Reader reader = kReaders[data[0] % (sizeof kReaders / sizeof kReaders[0])];
  SauceRecord sauce;
  sauce.Present = (data[1] & 1) != 0;
  sauce.Flags = (data[1] & 2) ? 1 : 0;
  static const uint8_t kDataTypes[] = {0, 1, 5, 6};
  sauce.DataType = kDataTypes[(data[1] >> 2) & 3];
  sauce.FileType = data[2];
  sauce.TInfo1 = static_cast<uint16_t>(data[3] * 17);
  const uint8_t* file = data + 4;
  const size_t length = size - 4;
  // A record's content ends inside the file; without one, at its end.
  sauce.ContentEnd = sauce.Present ? length - length / 8 : length;

  ArtCanvas canvas;
  std::string reason;
  if (!reader(file, length, sauce, canvas, reason)) {
    if (reason.empty()) Fail("refused without a reason");
    return 0;
  }
  if (canvas.Width < 1 || canvas.Width > kArtMaxColumns) Fail("width outside the limits");
  if (canvas.Height < 1 || canvas.Height > kArtMaxRows) Fail("height outside the limits");
  if (canvas.Cells.size() != static_cast<size_t>(canvas.Width) * canvas.Height) {
    Fail("cells do not fill the canvas");
  }
  if (canvas.Cells.size() > kArtMaxCells) Fail("more cells than the limit");
  if (!canvas.Font.empty() && canvas.Font.size() != static_cast<size_t>(256 * canvas.FontHeight) &&
      canvas.Font.size() != static_cast<size_t>(512 * canvas.FontHeight)) {
    Fail("a font of the wrong size");
  }
  if (!canvas.Palette.empty()) {
    if (canvas.Palette.size() != 48) Fail("a palette of the wrong size");
    for (uint8_t v : canvas.Palette) {
      if (v > 63) Fail("a palette value beyond 6 bits");
    }
    if (IsVgaTextPalette(canvas.Palette.data())) Fail("the VGA's own palette kept as the piece's");
  }
  const bool ice = canvas.IceColours;
  const size_t cells = canvas.Cells.size();
  std::vector<uint8_t> blinks;
  for (const ArtCell& cell : canvas.Cells) blinks.push_back(cell.Attribute & 0x80);
  MapCanvasToVgaColours(canvas);
  if (!canvas.Palette.empty() || canvas.Cells.size() != cells) Fail("mapping changed the canvas");
  if (!ice) {
    for (size_t i = 0; i < cells; ++i) {
      if ((canvas.Cells[i].Attribute & 0x80) != blinks[i]) Fail("mapping changed a blink bit");
    }
  }
  return 0;
}
