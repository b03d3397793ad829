// The sound-card driver files of a collection, one for each card family.
#pragma once

#include <string>

// Writes the five driver files into dir; false with a message on failure.
bool WriteDriverFiles(const std::string& dir, std::string& error);
