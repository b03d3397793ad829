// The table of the picture kinds: for each, its extensions, the first bytes that tell it and
// its decoder.
#include "media/PictureKinds.h"

#include <cstring>

namespace {

// The maker byte 10, a version of 0-5, run-length encoding 1, in a header of 128 bytes.
bool IsPcx(const uint8_t* data, size_t size) {
  // The size test comes first, so the header bytes are read only when they are present.
  return size >= 128 && data[0] == 10 && data[1] <= 5 && data[2] == 1;
}

// An IFF form (FORM, its length, then its type) of a planar ILBM or a chunky PBM picture.
bool IsIlbm(const uint8_t* data, size_t size) {
  // Twelve bytes reach to the end of the form's type at 8 to 11; the length at 4 to 7 is not
  // checked.
  return size >= 12 && std::memcmp(data, "FORM", 4) == 0 &&
         (std::memcmp(data + 8, "ILBM", 4) == 0 || std::memcmp(data + 8, "PBM ", 4) == 0);
}

constexpr std::string_view kGifSignatures[] = {"GIF87a", "GIF89a"};
// A view made from a literal ends at its first zero byte, so a signature containing one would need
// an explicit length.
constexpr std::string_view kPngSignatures[] = {"\x89PNG\r\n\x1a\n"};
constexpr std::string_view kJpegSignatures[] = {"\xff\xd8\xff"};
constexpr std::string_view kGifExtensions[] = {"gif"};
constexpr std::string_view kPngExtensions[] = {"png"};
constexpr std::string_view kJpegExtensions[] = {"jpg", "jpeg"};
constexpr std::string_view kPcxExtensions[] = {"pcx"};
constexpr std::string_view kIlbmExtensions[] = {"lbm", "iff"};

// Order counts: the first match wins in FindPictureKind, and the refusal texts name the kinds in
// this sequence. A null decoder makes DecodePicture refuse the kind.
const PictureKindRecord kKinds[] = {
    {PictureKind::Gif, "GIF", kGifExtensions, kGifSignatures, nullptr, DecodeGif},
    {PictureKind::Png, "PNG", kPngExtensions, kPngSignatures, nullptr, DecodePng},
    {PictureKind::Jpeg, "JPEG", kJpegExtensions, kJpegSignatures, nullptr, DecodeJpeg},
    {PictureKind::Pcx, "PCX", kPcxExtensions, {}, IsPcx, DecodePcxPicture},
    {PictureKind::Ilbm, "ILBM", kIlbmExtensions, {}, IsIlbm, nullptr},
};

}  // namespace

const PictureKindRecord* FindPictureKind(const uint8_t* data, size_t size) {
  for (const PictureKindRecord& kind : kKinds) {
    for (std::string_view s : kind.Signatures) {
      // Data shorter than a signature cannot match it, and the comparison does not run past its
      // end.
      if (size >= s.size() && std::memcmp(data, s.data(), s.size()) == 0) return &kind;
    }
    if (kind.Pattern && kind.Pattern(data, size)) return &kind;
  }
  return nullptr;
}

namespace {

// "GIF, PNG, JPEG or PCX" (or "and"): the kinds that are decoded.
std::string DecodedKindNames(const char* lastWord) {
  std::string names;
  const PictureKindRecord* last = nullptr;
  for (const PictureKindRecord& kind : kKinds) {
    if (!kind.Decode) continue;
    // A name is written one step late, because the last one is known only after the loop: PNG adds
    // GIF, JPEG adds PNG, PCX adds JPEG, and PCX itself follows lastWord.
    if (last) names += (names.empty() ? "" : ", ") + std::string(last->Name);
    last = &kind;
  }
  if (last) names += (names.empty() ? "" : lastWord) + std::string(last->Name);
  return names;
}

}  // namespace

std::span<const PictureKindRecord> PictureKinds() {
  return kKinds;
}

PictureKind DetectPictureKind(const uint8_t* data, size_t size) {
  const PictureKindRecord* kind = FindPictureKind(data, size);
  return kind ? kind->Id : PictureKind::Unknown;
}

bool IsPictureExtension(const std::string& extension) {
  for (const PictureKindRecord& kind : kKinds) {
    for (std::string_view e : kind.Extensions) {
      if (extension == e) return true;
    }
  }
  return false;
}

bool DecodePicture(const uint8_t* data, size_t size, RgbPicture& picture, std::string& reason) {
  // The reset matters to DecodeGif, which takes a width of 0 to mean that no screen size was set.
  picture = RgbPicture{};
  const PictureKindRecord* kind = FindPictureKind(data, size);
  if (!kind) {
    reason = "not a " + DecodedKindNames(" or ") + " picture";
    return false;
  }
  if (!kind->Decode) {
    reason = (std::string("AEIOU").find(kind->Name[0]) == std::string::npos ? "a " : "an ") +
             std::string(kind->Name) + " picture, which is not converted (only " +
             DecodedKindNames(" and ") + " pictures are)";
    return false;
  }
  const bool done = kind->Decode(data, size, picture, reason);
  if (done) {
    // Tested after decoding, as it needs the size. FitOnScreen then sees 320x200 as 1600 to 1200,
    // exactly 4:3, and fills the screen; with square pixels it would be 167 rows high.
    picture.TallPixels = (picture.Width == 320 && picture.Height == 200) ||
                         (picture.Width == 640 && picture.Height == 400);
  }
  return done;
}
