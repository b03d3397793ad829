// Choosing a pack's opening picture: the first of its pictures that converts.
#include <utility>

#include "media/Picture.h"

int ChoosePicture(const std::vector<PackFile>& files, const std::string& wanted,
                  std::vector<uint8_t>& pcx, std::vector<std::string>& refused) {
  int chosen = -1;
  for (size_t i = 0; i < files.size(); ++i) {
    const PackFile& file = files[i];
    const PictureKindRecord* kind = FindPictureKind(file.Data, file.Size);
    if (!wanted.empty()) {
      if (!PackFileNamed(file.Name, wanted)) continue;
    } else if (!kind && !IsPictureExtension(PackFileExtension(file.Name))) {
      continue;
    }
    // A picture of a kind that is never converted is listed as such, chosen picture or not.
    if (chosen >= 0 && (!kind || kind->Decode)) continue;
    std::string reason;
    std::vector<uint8_t> converted;
    if (ConvertPicture(file.Data, file.Size, converted, reason)) {
      pcx = std::move(converted);
      chosen = static_cast<int>(i);
      continue;
    }
    refused.push_back(file.Name + ": " + reason);
  }
  if (chosen < 0) pcx.clear();
  return chosen;
}
