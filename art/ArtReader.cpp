// Telling an art file's format from its SAUCE record, its name and its content, and reading it
// through that format's reader.
#include "art/ArtReader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <string_view>

#include "art/SauceLook.h"

namespace {

std::string Extension(const std::string& fileName) {
  const size_t slash = fileName.find_last_of("/\\");
  const size_t dot = fileName.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = fileName.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ext;
}

bool StartsWith(const uint8_t* data, size_t size, std::string_view magic) {
  return size >= magic.size() && std::memcmp(data, magic.data(), magic.size()) == 0;
}

// The format whose signature the bytes begin with.
ArtFormat FormatByMagic(const uint8_t* data, size_t size) {
  for (const ArtFormatRecord& format : ArtFormats()) {
    for (std::string_view magic : format.Magics) {
      if (StartsWith(data, size, magic)) return format.Id;
    }
  }
  return ArtFormat::Unknown;
}

// The format a SAUCE record names, and whether the match is a generic one.
ArtFormat FormatBySauce(const SauceRecord& sauce, bool& generic) {
  generic = false;
  for (const ArtFormatRecord& format : ArtFormats()) {
    for (const SauceMatch& match : format.Sauce) {
      if (match.DataType == sauce.DataType &&
          (match.FileType == kAnyFileType || match.FileType == sauce.FileType)) {
        generic = match.Generic;
        return format.Id;
      }
    }
  }
  return ArtFormat::Unknown;
}

// Bitmap, audio, archive, executable: a record on something that is not art.
bool SauceSaysNoArt(const SauceRecord& sauce) {
  return sauce.DataType == 2 || sauce.DataType == 4 || sauce.DataType == 7 || sauce.DataType == 8;
}

ArtFormat FormatByExtension(const std::string& ext) {
  for (const ArtFormatRecord& format : ArtFormats()) {
    for (std::string_view e : format.Extensions) {
      if (ext == e) return format.Id;
    }
  }
  return ArtFormat::Unknown;
}

// Files of other kinds that meet art in packs, told by their first bytes (and, for the Amiga's
// IFF files, the form's type at 8): refused under their own name, not as "binary".
struct NonArtSignature {
  std::string_view Head;
  std::string_view Type;  // at offset 8, when the head alone says too little
  const char* What;
};
constexpr NonArtSignature kNonArt[] = {
    {"\x89PNG", "", "a PNG picture"},         {"GIF8", "", "a GIF picture"},
    {"\xff\xd8\xff", "", "a JPEG picture"},   {"FORM", "ILBM", "an ILBM picture"},
    {"FORM", "PBM ", "an ILBM picture"},      {"PK\x03\x04", "", "a zip archive"},
    {"MZ", "", "a DOS or Windows program"},   {"\x7f\x45LF", "", "a program"},
    {"Extended Module:", "", "an XM module"}, {"RIFF", "", "a RIFF file"},
    {"%PDF", "", "a PDF document"},
};

// What the bytes are by a signature of a kind that is no art; nullptr when none says.
const char* NonArtKind(const uint8_t* data, size_t size) {
  for (const NonArtSignature& s : kNonArt) {
    if (StartsWith(data, size, s.Head) &&
        (s.Type.empty() ||
         (size >= 8 + s.Type.size() && std::memcmp(data + 8, s.Type.data(), s.Type.size()) == 0))) {
      return s.What;
    }
  }
  // PCX: manufacturer 10, a version of 0 to 5, run-length encoding 1.
  if (size >= 128 && data[0] == 0x0A && data[1] <= 5 && data[2] == 1) return "a PCX picture";
  return nullptr;
}

std::string BinaryReason(const uint8_t* data, size_t size) {
  const char* kind = NonArtKind(data, size);
  return std::string(kind ? kind : "binary") + ", not text art";
}

}  // namespace

const char* ArtFormatName(ArtFormat format) {
  const ArtFormatRecord* record = FindArtFormat(format);
  return record ? record->Name.data() : "unknown";
}

bool LooksLikeBinary(const uint8_t* data, size_t size) {
  if (NonArtKind(data, size)) return true;
  // Text art uses a few control characters as glyphs (under 0.6% of the bytes in the corpus's
  // art), NUL as a blank, and the console's own controls (bell, backspace, tab, line feed, form
  // feed, carriage return, escape) as much as it likes; binary files have far more of the
  // others (3% in a module, 10% in compressed data and more in pictures and programs).
  static constexpr auto kControl = [] {
    std::array<uint8_t, 256> control{};
    for (int b = 1; b < 0x20; ++b) {
      control[b] =
          b != 0x07 && b != 0x08 && b != 0x1B && b != '\r' && b != '\n' && b != '\t' && b != 0x0C;
    }
    return control;
  }();
  size_t controls = 0, nuls = 0;
  for (size_t i = 0; i < size; ++i) {
    controls += kControl[data[i]];
    nuls += data[i] == 0;
  }
  // A few bytes say little: short files are text unless a signature says otherwise.
  if (size < 64) return false;
  return controls * 40 > size || nuls * 2 > size;
}

// The rule of precedence, here alone: a signature is the surest word; then a SAUCE record that
// names a format (or says the file is no art at all); but a generic record's ASCII or ANSI
// yields to a name that says a format of its own (.PCB, .BIN, ...); then the name; last the
// content, which is ANSI when it is text and nothing when it is a binary.
ArtFormat DetectArtFormat(const std::string& fileName, const uint8_t* data, size_t size,
                          const SauceRecord& sauce) {
  ArtFormat format = FormatByMagic(data, size);
  if (format != ArtFormat::Unknown) return format;
  const ArtFormat byName = FormatByExtension(Extension(fileName));
  if (sauce.Present) {
    if (SauceSaysNoArt(sauce)) return ArtFormat::Unknown;
    bool generic = false;
    format = FormatBySauce(sauce, generic);
    if (format != ArtFormat::Unknown && !(generic && byName != ArtFormat::Unknown)) return format;
  }
  if (byName != ArtFormat::Unknown) return byName;
  const size_t end = std::min(sauce.ContentEnd, size);
  return end > 0 && !LooksLikeBinary(data, end) ? ArtFormat::Ansi : ArtFormat::Unknown;
}

bool ReadArtFile(const std::string& fileName, const uint8_t* data, size_t size, ArtPiece& piece,
                 std::string& reason) {
  piece = ArtPiece();
  piece.Sauce = ReadSauce(data, size);
  piece.Format = DetectArtFormat(fileName, data, size, piece.Sauce);
  const size_t end = std::min(piece.Sauce.ContentEnd, size);
  const ArtFormatRecord* format = FindArtFormat(piece.Format);
  if (!format) {
    if (piece.Sauce.Present && piece.Sauce.DataType != 1 && piece.Sauce.DataType != 0) {
      reason = "SAUCE says it is no character art (data type " +
               std::to_string(piece.Sauce.DataType) + ")";
    } else {
      reason = LooksLikeBinary(data, end) ? BinaryReason(data, end) : "unknown format";
    }
    return false;
  }
  // A name or a record may say ANSI of what is no text at all.
  if (piece.Format == ArtFormat::Ansi && LooksLikeBinary(data, end)) {
    reason = BinaryReason(data, end);
    return false;
  }
  if (!format->Read) {
    reason = format->Refusal;
    return false;
  }
  const bool read = format->Read(data, size, piece.Sauce, piece.Canvas, reason);
  if (read) ApplySauceLook(piece.Sauce, piece.Canvas);
  if (read && !piece.Sauce.Fault.empty()) piece.Canvas.Notes.push_back(piece.Sauce.Fault);
  return read;
}
