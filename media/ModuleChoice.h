// The pack's own music: of the files a pack holds, the tracker module that becomes the
// collection's music. A module counts only when libopenmpt (which the viewer plays it with)
// takes it and it yields sound; the others are refused with the reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "media/PackFile.h"

// True when the name's extension is one libopenmpt reads modules of.
bool HasModuleExtension(const std::string& name);
// True when libopenmpt takes the bytes as a module that plays (a length, and sound from its
// first moments); else false with the reason.
bool ModulePlays(const uint8_t* data, size_t size, std::string& reason);
// The module to use: the one named `wanted` (the whole name or its last part, letter case
// aside) when given, else the largest module that plays. -1 when there is none; refused
// modules are listed in refused as "NAME: reason".
int ChooseModule(const std::vector<PackFile>& files, const std::string& wanted,
                 std::vector<std::string>& refused);
