// The pack's own pictures (their kinds in media/PictureKinds.h): the conversion of one into the
// collection's opening picture, a 320x200 PCX of 256 colours, and the choice of that picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "media/PackFile.h"
#include "media/PictureKinds.h"

// The opening picture: the picture scaled into 320x200 with its shape kept (black bars where it
// does not fill the screen), in 256 colours (its own when it has no more, else a median-cut
// palette, never dithered), as a version-5 PCX with the 256-colour palette trailer.
constexpr int kOpeningWidth = 320, kOpeningHeight = 200;
bool ConvertPicture(const uint8_t* data, size_t size, std::vector<uint8_t>& pcx,
                    std::string& reason);

// The opening picture of a pack: the picture named `wanted` when given, else the first file that
// is a picture by its bytes or its extension (PictureKinds.h) and converts. -1 when there is
// none; the pictures refused, and those of a kind never converted, are listed in refused as
// "NAME: reason".
int ChoosePicture(const std::vector<PackFile>& files, const std::string& wanted,
                  std::vector<uint8_t>& pcx, std::vector<std::string>& refused);
