// The whole demo collection: gathering its art pieces and writing every file into a folder.
#pragma once

#include <string>
#include <vector>

#include "tools/lumivox-demo/ArtMarkup.h"

// The program-drawn pieces, then the markup pieces of artDir in name order.
bool CollectArt(const std::string& artDir, std::vector<DrawnArt>& pieces, std::string& error);
// Writes the art files, "Vok.vkp", "Vok2.vkp", "Vok.VKM" and the five driver files into dir
// (made when missing); false with a message on failure.
bool WriteDemoCollection(const std::string& dir, const std::string& artDir, std::string& error);
