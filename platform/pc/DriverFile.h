// Sound driver files, this project's own format: a text file whose first line is the
// identification "LUMIVOX SOUND DRIVER 1" and whose second line names the card family it
// drives (gus, pas16, sb16, sbpro, sb). Lines end with CR LF (a lone LF is accepted too).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ShortString.h"

constexpr const char* kDriverIdentification = "LUMIVOX SOUND DRIVER 1";
// Driver files are small; one larger than a 64 KiB segment could not be loaded.
constexpr uint32_t kMaxDriverFileBytes = 65535;

enum class DriverFamily { Gus, Pas16, Sb16, SbPro, Sb };

// The family of a name ("sb16"); false for any other text.
bool ParseDriverFamily(std::string_view name, DriverFamily& family);
const char* DriverFamilyName(DriverFamily family);
// The whole text of a driver file for the family.
std::string DriverFileText(DriverFamily family);
// Writes a driver file; false with a message when the family is unknown or the file cannot be
// written. The demo collection and the tests make their driver files with this.
bool WriteDriverFile(const std::string& familyName, const std::string& path, std::string& error);
// Reads a driver file of the current directory (the name matched without regard to letter
// case): kDriverReady with its family, kDriverReadFailure when it is missing or cannot be read,
// kDriverNoMemory when it is too large to load, kDriverBadIdentification when it lacks the
// identification or names no family (the LoadDriver results of platform/SoundKit.h).
uint16_t ReadDriverFile(const ShortString& name, DriverFamily& family);
// The text of a driver file: kDriverReady with its family, or kDriverBadIdentification.
uint16_t ParseDriverFile(std::string_view text, DriverFamily& family);
