// The program's own modules (lumivox-sdl.so, the window and SDL's audio; lumivox-openmpt.so, the
// module player): shared objects loaded the first time their part is wanted, so that a run
// which never needs them never loads them or the libraries beneath them.
#pragma once

#include <string>

// The module's entry function (its C name entry), found beside the program's executable (the
// build folder) or in the library folder the installation puts modules in; null when it cannot
// be had, the error then "cannot load the WHAT FILENAME" and why. Each call loads anew: the
// callers keep what they got.
void* LoadProgramModule(const std::string& fileName, const char* entry, const std::string& what,
                        std::string& error);
