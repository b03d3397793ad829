// Any bytes as a PCX picture, decoded from memory; then the same bytes as a file through the
// display on the test machine. The decoder stays within the bytes and its buffers and decodes
// only rows the screen can have; the display shows a message exactly when the decoder finds a
// fault (the message that fault names), and otherwise ends in the decoder's mode with the rows
// it decoded (in mode 19 compared byte for byte).
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gfx/Pcx.h"
#include "gfx/PcxDecoder.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/support/TestMachine.h"

namespace {

std::string Folder;
std::string PicturePath;

void RemoveFolder() {
  unlink(PicturePath.c_str());
  rmdir(Folder.c_str());
}

bool StartsWith(const std::string& text, const char* prefix) {
  return text.rfind(prefix, 0) == 0;
}

void Fail(const char* what) {
  FuzzFail("fuzz_pcx", what);
}

void CheckImage(const PcxImage& image) {
  if (image.Rows < 0 || image.Rows > image.MaxRow + 1) Fail("rows beyond the screen's count");
  if (image.Lines.size() != static_cast<size_t>(image.Rows) * image.LineLength) {
    Fail("lines of another size");
  }
  if (image.RunCarry < 0 || image.RunCarry > kMaxRunOverhang) Fail("a run carried too far");
  if (image.Rows > 0 && image.FirstRow + image.Rows - 1 > image.MaxRow) {
    Fail("a row below the screen");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (Folder.empty()) {
    // In memory where the system has such a folder: the picture is rewritten for every input.
    char inMemory[] = "/dev/shm/lumivox-fuzz-pcx-XXXXXX";
    char onDisk[] = "/tmp/lumivox-fuzz-pcx-XXXXXX";
    const char* made = mkdtemp(inMemory);
    if (!made) made = mkdtemp(onDisk);
    if (!made) std::abort();
    Folder = made;
    PicturePath = Folder + "/picture.pcx";
    std::atexit(RemoveFolder);
    StartTestMachine();
  }
  PcxImage image;
  PcxFault fault = DecodePcx(data, size, image);
  if (fault == PcxFault::None) CheckImage(image);

  FILE* f = std::fopen(PicturePath.c_str(), "wb");
  if (!f) std::abort();
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  // The one state a picture keeps from the one before: its colours (so that each input alone
  // decides what happens).
  PcxPalette = Palette{};
  ShowPcx(MakeShortString(PicturePath));
  if (InTextMode()) {
    std::string message = RowText(1);
    const char* expected = fault == PcxFault::NotValid      ? kPcxNotValid
                           : fault == PcxFault::WrongFormat ? kPcxWrongFormat
                           : fault == PcxFault::ReadError   ? "Error reading file - "
                                                            : nullptr;
    if (!expected) Fail("the display refused what the decoder decoded");
    if (!StartsWith(message, expected)) Fail("the display's message is not the decoder's fault");
    return 0;
  }
  if (fault != PcxFault::None) Fail("the display showed what the decoder refused");
  if (Pc.Vga.Mode != image.Mode || PictureMode != image.Mode) Fail("another mode");
  if (RunCarry != image.RunCarry) Fail("another run carried at the end");
  if (image.Mode == 19) {
    // A line shorter than the picture is wide leaves the rest of the row to the buffer's older
    // contents: only the decoded bytes are compared.
    int32_t width = std::min({PcxPictureWidth(image.Header), int32_t{320}, image.LineLength});
    for (int32_t r = 0; r < image.Rows && width > 0; ++r) {
      int32_t y = image.FirstRow + r;
      if (y < 0) continue;
      if (std::memcmp(Pc.LinearMemory + 320 * y,
                      image.Lines.data() + static_cast<size_t>(r) * image.LineLength,
                      static_cast<size_t>(width)) != 0) {
        Fail("a row on the screen is not the decoded line");
      }
    }
  }
  return 0;
}
