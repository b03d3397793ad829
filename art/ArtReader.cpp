// Telling an art file's format from its SAUCE record, its name and its content, and reading it
// through that format's reader.
#include "art/ArtReader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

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

bool StartsWith(const uint8_t* data, size_t size, const char* magic) {
  const size_t n = std::strlen(magic);
  return size >= n && std::memcmp(data, magic, n) == 0;
}

// Formats whose files say what they are in their first bytes.
ArtFormat FormatByMagic(const uint8_t* data, size_t size) {
  if (StartsWith(data, size, "XBIN\x1a")) return ArtFormat::XBin;
  if (StartsWith(data, size, "\x18TUNDRA24")) return ArtFormat::TundraDraw;
  if (StartsWith(data, size,
                 "\x04"
                 "1.4") ||
      StartsWith(data, size,
                 "\x04"
                 "1.0")) {
    return ArtFormat::IceDraw;
  }
  return ArtFormat::Unknown;
}

// What SAUCE's data type and file type say; Unknown when they say nothing the engine reads.
ArtFormat FormatBySauce(const SauceRecord& sauce, bool& decided) {
  decided = false;
  if (!sauce.Present) return ArtFormat::Unknown;
  decided = true;
  switch (sauce.DataType) {
    case 1:  // character
      switch (sauce.FileType) {
        case 0:  // ASCII
        case 1:  // ANSI
        case 2:  // ANSiMation
          return ArtFormat::Ansi;
        case 4:
          return ArtFormat::PcBoard;
        case 5:
          return ArtFormat::Avatar;
        case 8:
          return ArtFormat::TundraDraw;
        default:  // RIP, HTML, source code: not character art the engine reads
          decided = false;
          return ArtFormat::Unknown;
      }
    case 5:
      return ArtFormat::Bin;
    case 6:
      return ArtFormat::XBin;
    case 2:  // bitmap, audio, archive, executable: a record on something that is not art
    case 4:
    case 7:
    case 8:
      return ArtFormat::Unknown;
    default:  // none, vector: the name and the content decide
      decided = false;
      return ArtFormat::Unknown;
  }
}

ArtFormat FormatByExtension(const std::string& ext) {
  static const char* const kText[] = {"ANS", "ASC", "NFO", "DIZ", "TXT", "ICE",
                                      "DRK", "LIT", "MEM", "VT",  "ANSI"};
  for (const char* t : kText) {
    if (ext == t) return ArtFormat::Ansi;
  }
  if (ext == "XB") return ArtFormat::XBin;
  if (ext == "BIN") return ArtFormat::Bin;
  if (ext == "ADF") return ArtFormat::ArtWorx;
  if (ext == "IDF") return ArtFormat::IceDraw;
  if (ext == "TND") return ArtFormat::TundraDraw;
  if (ext == "PCB") return ArtFormat::PcBoard;
  if (ext == "AVT") return ArtFormat::Avatar;
  return ArtFormat::Unknown;
}

}  // namespace

const char* ArtFormatName(ArtFormat format) {
  switch (format) {
    case ArtFormat::Unknown:
      return "unknown";
    case ArtFormat::Ansi:
      return "ANSI";
    case ArtFormat::XBin:
      return "XBin";
    case ArtFormat::Bin:
      return "BIN";
    case ArtFormat::ArtWorx:
      return "ArtWorx";
    case ArtFormat::IceDraw:
      return "iCEDraw";
    case ArtFormat::TundraDraw:
      return "TundraDraw";
    case ArtFormat::PcBoard:
      return "PCBoard";
    case ArtFormat::Avatar:
      return "Avatar";
  }
  return "unknown";
}

bool LooksLikeBinary(const uint8_t* data, size_t size) {
  static const char* const kMagics[] = {
      "\x89PNG",          "GIF8", "PK\x03\x04",   "MZ",  "\x7f\x45LF",
      "Extended Module:", "RIFF", "\xff\xd8\xff", "%PDF"};
  for (const char* magic : kMagics) {
    if (StartsWith(data, size, magic)) return true;
  }
  // PCX: manufacturer 10, a version of 0 to 5, run-length encoding 1.
  if (size >= 128 && data[0] == 0x0A && data[1] <= 5 && data[2] == 1) return true;
  // Text art uses a few control characters as glyphs (under 0.6% of the bytes in the corpus's
  // art), and NUL as a blank; binary files have far more (3% in a module, 10% in compressed
  // data and more in pictures and programs).
  static constexpr auto kControl = [] {
    std::array<uint8_t, 256> control{};
    for (int b = 1; b < 0x20; ++b) {
      control[b] = b != 0x1B && b != '\r' && b != '\n' && b != '\t' && b != 0x0C;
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

ArtFormat DetectArtFormat(const std::string& fileName, const uint8_t* data, size_t size,
                          const SauceRecord& sauce) {
  ArtFormat format = FormatByMagic(data, size);
  if (format != ArtFormat::Unknown) return format;
  bool decided = false;
  format = FormatBySauce(sauce, decided);
  const ArtFormat byName = FormatByExtension(Extension(fileName));
  // ASCII or ANSI is what many tools write into every record; a name that says a format of
  // its own (.PCB, .BIN, ...) is the better word then.
  if (decided && !(format == ArtFormat::Ansi && byName != ArtFormat::Unknown)) return format;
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
  bool read = false;
  switch (piece.Format) {
    case ArtFormat::Ansi:
      if (LooksLikeBinary(data, end)) {
        reason = "binary, not text art";
        return false;
      }
      read = ReadAnsiArt(data, size, piece.Sauce, piece.Canvas, reason);
      break;
    case ArtFormat::XBin:
      read = ReadXBinArt(data, size, piece.Sauce, piece.Canvas, reason);
      break;
    case ArtFormat::Bin:
      read = ReadBinArt(data, size, piece.Sauce, piece.Canvas, reason);
      break;
    case ArtFormat::ArtWorx:
      read = ReadArtWorxArt(data, size, piece.Sauce, piece.Canvas, reason);
      break;
    case ArtFormat::IceDraw:
      read = ReadIceDrawArt(data, size, piece.Sauce, piece.Canvas, reason);
      break;
    case ArtFormat::TundraDraw:
      read = ReadTundraDrawArt(data, size, piece.Sauce, piece.Canvas, reason);
      break;
    case ArtFormat::PcBoard:
      read = ReadPcBoardArt(data, size, piece.Sauce, piece.Canvas, reason);
      break;
    case ArtFormat::Avatar:
      read = ReadAvatarArt(data, size, piece.Sauce, piece.Canvas, reason);
      break;
    case ArtFormat::Unknown:
      if (piece.Sauce.Present && piece.Sauce.DataType != 1 && piece.Sauce.DataType != 0) {
        reason = "SAUCE says it is no character art (data type " +
                 std::to_string(piece.Sauce.DataType) + ")";
      } else {
        reason = LooksLikeBinary(data, end) ? "binary, not text art" : "unknown format";
      }
      return false;
    default:
      reason = "unknown format";
      return false;
  }
  if (read) ApplySauceLook(piece.Sauce, piece.Canvas);
  if (read && !piece.Sauce.Fault.empty()) piece.Canvas.Notes.push_back(piece.Sauce.Fault);
  return read;
}
