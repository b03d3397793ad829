// The final screen on standard output, for the hosts that leave it there.
#include "host/common/FinalScreen.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/pc/ScreenText.h"

void WriteFinalScreen(FILE* out) {
  std::string text = FinalScreenText(isatty(fileno(out)) != 0);
  bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  written = std::fflush(out) == 0 && written;
  // The exit code stays the program's; the lost screen is said on standard error.
  if (!written) {
    std::fprintf(stderr, "lumivox: cannot write the final screen to standard output: %s\n",
                 std::strerror(errno));
  }
}
