// The picture kinds the pack knows, each described once: its name, the extensions its files
// carry, the first bytes that tell it, and its decoder. Telling a picture's kind, decoding it
// and choosing a pack's pictures by name all walk this one table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "media/PictureDecoders.h"

// ILBM (the Amiga's and Deluxe Paint's pictures) is known by its signature and not decoded: a
// pack lists it as the picture it is, with why it is not converted.
enum class PictureKind { Unknown, Gif, Png, Jpeg, Pcx, Ilbm };

struct PictureKindRecord {
  PictureKind Id = PictureKind::Unknown;
  std::string_view Name;
  std::span<const std::string_view> Extensions;                 // lower case, without the dot
  std::span<const std::string_view> Signatures;                 // bytes its files begin with
  bool (*Pattern)(const uint8_t* data, size_t size) = nullptr;  // where no fixed bytes tell it
  bool (*Decode)(const uint8_t* data, size_t size, RgbPicture& picture,
                 std::string& reason) = nullptr;  // nullptr: a kind known only by its bytes
};

std::span<const PictureKindRecord> PictureKinds();
// The kind told from the first bytes; nullptr (Unknown) when the bytes are of none.
const PictureKindRecord* FindPictureKind(const uint8_t* data, size_t size);
PictureKind DetectPictureKind(const uint8_t* data, size_t size);
// A lower-case extension (PackFileExtension) that one of the kinds' files carries.
bool IsPictureExtension(const std::string& extension);
// The picture through its kind's decoder; false, with a one-line reason, when it is none.
bool DecodePicture(const uint8_t* data, size_t size, RgbPicture& picture, std::string& reason);
