// Archive entry names made safe to use as relative paths, or refused.
#pragma once

#include <string>

// Cleans a stored name (either slash, empty and "." parts dropped, control characters as '_').
// False, with the reason, for an absolute name, a drive letter, a ".." part, an empty name, or a
// part over 255 bytes; `note` tells when the name was changed.
bool CleanEntryName(const std::string& stored, std::string& clean, std::string& reason,
                    std::string& note);
// Code page 437 bytes as UTF-8 (names in zips made on DOS).
std::string Cp437NameToUtf8(const std::string& name);
