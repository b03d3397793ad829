// Arbitrary bytes as a pack's picture: decoded as GIF, PNG, JPEG or PCX (the kind the first
// bytes say) and converted into the opening picture. Whatever the bytes, a decoded picture
// lies within the size limits and fills its pixels, and a conversion gives a 320x200 version-5
// PCX of 8 bits with its palette trailer, which decodes again to 320x200; a refusal has a reason.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "media/Picture.h"
#include "tests/fuzz/FuzzCheck.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  FuzzFail("fuzz_picture", what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  RgbPicture picture;
  std::string reason;
  if (DecodePicture(data, size, picture, reason)) {
    if (picture.Width < 1 || picture.Height < 1 || picture.Width > kMaxPictureSide ||
        picture.Height > kMaxPictureSide ||
        static_cast<long long>(picture.Width) * picture.Height > kMaxPicturePixels) {
      Fail("a picture outside the limits");
    }
    if (picture.Rgb.size() != static_cast<size_t>(picture.Width) * picture.Height * 3) {
      Fail("pixels do not fill the picture");
    }
  } else if (reason.empty()) {
    Fail("refused without a reason");
  }
  std::vector<uint8_t> pcx;
  reason.clear();
  if (!ConvertPicture(data, size, pcx, reason)) {
    if (reason.empty()) Fail("conversion refused without a reason");
    if (!pcx.empty()) Fail("a refused conversion left bytes");
    return 0;
  }
  if (pcx.size() < 128 + 769 || pcx[0] != 10 || pcx[1] != 5 || pcx[3] != 8 || pcx[65] != 1 ||
      pcx[pcx.size() - 769] != 12) {
    Fail("the opening picture is no 256-colour version-5 PCX");
  }
  RgbPicture again;
  if (!DecodePcxPicture(pcx.data(), pcx.size(), again, reason) || again.Width != 320 ||
      again.Height != 200) {
    Fail("the opening picture does not decode to 320x200");
  }
  return 0;
}
