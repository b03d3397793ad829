// The picture display fed any file as a picture, on the test machine. It must stay within its
// buffers and the video windows (the sanitizers watch every access), never hang, and end either
// in the picture's graphics mode or with one of its messages on a text screen.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "gfx/Pcx.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (Folder.empty()) {
    char pattern[] = "/tmp/lumivox-fuzz-pcx-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    Folder = pattern;
    PicturePath = Folder + "/picture.pcx";
    std::atexit(RemoveFolder);
  }
  FILE* f = std::fopen(PicturePath.c_str(), "wb");
  if (!f) std::abort();
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  StartTestMachine();
  ShowPcx(MakeShortString(PicturePath));
  if (InTextMode()) {
    std::string message = RowText(1);
    if (!StartsWith(message, "Error reading file - ") && !StartsWith(message, kPcxNotValid) &&
        !StartsWith(message, kPcxWrongFormat)) {
      std::abort();
    }
  } else if (Pc.Vga.Mode != PictureMode || RunCarry < 0 || RunCarry > kMaxRunOverhang) {
    std::abort();
  }
  return 0;
}
