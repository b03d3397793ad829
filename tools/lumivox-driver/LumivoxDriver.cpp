// lumivox-driver FAMILY FILE: writes a sound driver file for a card family (gus, pas16, sb16,
// sbpro, sb), as a collection ships them beside the program.
#include <cstdio>
#include <string>

#include "platform/pc/DriverFile.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: lumivox-driver gus|pas16|sb16|sbpro|sb FILE\n");
    return 2;
  }
  std::string error;
  if (!WriteDriverFile(argv[1], argv[2], error)) {
    std::fprintf(stderr, "lumivox-driver: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
