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
    if (!StartsWith(message, "Error reading file - ") && !StartsWith(message, kPcxNotValid) &&
        !StartsWith(message, kPcxWrongFormat)) {
      std::abort();
    }
  } else if (Pc.Vga.Mode != PictureMode || RunCarry < 0 || RunCarry > kMaxRunOverhang) {
    std::abort();
  }
  return 0;
}
