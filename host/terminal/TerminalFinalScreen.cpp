// Writing the final screen without allocating.
#include "host/terminal/TerminalFinalScreen.h"

#include "host/terminal/TerminalMode.h"
#include "platform/pc/ScreenText.h"

namespace {

// Bytes gathered in a fixed buffer and written when it fills, colours in the terminal's depth.
struct TerminalSink final : FinalScreenSink {
  TerminalSink(int fd, ColourDepth depth) : Fd(fd), Depth(depth) {
    LineEnd = "\r\n";
    LineEndSize = 2;
  }
  int Fd;
  ColourDepth Depth;
  char Buffer[4096];
  size_t Used = 0;

  void Put(const char* data, size_t size) override {
    if (Used + size > sizeof Buffer) Flush();
    for (size_t i = 0; i < size; ++i) Buffer[Used++] = data[i];
  }
  size_t FormatColour(char* out, uint32_t rgb, bool background) override {
    return FormatColourParameters(out, WireColour(rgb, Depth), background);
  }
  void Flush() override {
    WriteAll(Fd, Buffer, Used);
    Used = 0;
  }
};

}  // namespace

void LeaveFinalScreen(int fd, ColourDepth depth) {
  TerminalSink sink(fd, depth);
  ComposeFinalScreen(sink, true);
}
