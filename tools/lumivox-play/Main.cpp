// lumivox-play [--baud N] FILE...: art files played as they arrived over a modem, on the
// emulated PC's VGA in the host the viewer would choose (window, terminal or headless).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/HostChoice.h"
#include "platform/System.h"
#include "platform/pc/System.h"
#include "tools/lumivox-play/Player.h"
#include "tools/lumivox-render/PlayFrames.h"

namespace {

// A file is read whole before the PC starts; more than this is no art file.
constexpr std::streamoff kLargestFile = 64 << 20;

void PrintUsage(FILE* to) {
  std::fprintf(to,
               "usage: lumivox-play [--baud N] FILE...\n"
               "  N: bits per second, %lld to %lld, or max (default %lld)\n"
               "keys: Space pause, + and - speed, Enter or Right the whole piece,\n"
               "      Page Up and Page Down previous and next file, Esc leave\n",
               static_cast<long long>(kSlowestBaud), static_cast<long long>(kFastestBaud),
               static_cast<long long>(kDefaultBaud));
}

// Accepts "max" as speed 0, the "whole piece at once" entry of kPlaySpeeds, or a decimal number
// within the two limits. On failure baud keeps the value it had.
bool ParseBaud(const char* text, int64_t& baud) {
  if (std::strcmp(text, "max") == 0) {
    baud = 0;
    return true;
  }
  char* end = nullptr;
  const long long value = std::strtoll(text, &end, 10);
  // An empty argument converts nothing, so end stays at text; "9600x" leaves end at the x. Both
  // are refused, as is a number outside the limits.
  if (end == text || *end != '\0' || value < kSlowestBaud || value > kFastestBaud) return false;
  baud = value;
  return true;
}

bool ReadFile(const char* name, PlayedFile& file) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  // tellg gives -1 when the seek or the position fails, so this must come before size is cast to
  // size_t for the resize below.
  if (size < 0 || size > kLargestFile) return false;
  in.seekg(0);
  file.Name = name;
  file.Bytes.resize(static_cast<size_t>(size));
  // A read that comes up short sets the stream's fail state and refuses the file; an empty file is
  // accepted with no bytes.
  return static_cast<bool>(in.read(reinterpret_cast<char*>(file.Bytes.data()), size)) || size == 0;
}

}  // namespace

int main(int argc, char** argv) {
  int64_t baud = kDefaultBaud;
  std::vector<PlayedFile> files;
  // Files are read here, in the order given, so an unreadable one ends the run before any host
  // starts. The speed holds for the whole run wherever --baud stands, and the last one given wins.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      PrintUsage(stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--baud") == 0) {
      if (i + 1 == argc || !ParseBaud(argv[i + 1], baud)) {
        std::fprintf(stderr, "lumivox-play: --baud takes %lld to %lld or max\n",
                     static_cast<long long>(kSlowestBaud), static_cast<long long>(kFastestBaud));
        return 2;
      }
      // Steps over the speed so that it is not taken for a file name.
      ++i;
      continue;
    }
    PlayedFile file;
    if (!ReadFile(argv[i], file)) {
      std::fprintf(stderr, "lumivox-play: %s: cannot be read (or larger than 64 MiB)\n", argv[i]);
      return 2;
    }
    files.push_back(std::move(file));
  }
  if (files.empty()) {
    PrintUsage(stderr);
    return 2;
  }
  SetCommandLine(1, argv);
  // A nonzero result is the exit status, and nothing is played.
  if (int refused = StartOnChosenHost("lumivox-play", false)) return refused;
  RunPlayer(files, baud);
  Halt(0);
}
