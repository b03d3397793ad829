// Choosing a pack's opening picture: the first of its pictures that converts.
#include "media/Picture.h"

int ChoosePicture(const std::vector<PackFile>& files, const std::string& wanted,
                  std::vector<uint8_t>& pcx, std::vector<std::string>& refused) {
  for (size_t i = 0; i < files.size(); ++i) {
    const PackFile& file = files[i];
    if (!wanted.empty()) {
      if (!PackFileNamed(file.Name, wanted)) continue;
    } else {
      if (!IsPictureExtension(PackFileExtension(file.Name))) continue;
    }
    std::string reason;
    if (ConvertPicture(file.Data, file.Size, pcx, reason)) return static_cast<int>(i);
    refused.push_back(file.Name + ": " + reason);
  }
  pcx.clear();
  return -1;
}
