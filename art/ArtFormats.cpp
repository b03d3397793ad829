// The table of the art formats: one record a format, the facts of each written here only.
#include "art/ArtFormats.h"

#include "art/ArtReader.h"

namespace {

using std::string_view_literals::operator""sv;

// ANSI: the scene's text art and the release texts beside it. .ASC and .TXT are plain text to
// the desktop, .NFO has a type of its own there, .DIZ gets one.
constexpr std::string_view kAnsiExtensions[] = {"ANS", "ASC", "NFO", "DIZ", "TXT", "ICE",
                                                "DRK", "LIT", "MEM", "VT",  "ANSI"};
constexpr SauceMatch kAnsiSauce[] = {
    {1, 0, true},  // ASCII
    {1, 1, true},  // ANSI
    {1, 2, true},  // ANSiMation
};
constexpr std::string_view kAnsiGlobs[] = {"ans", "ice"};
constexpr std::string_view kDizGlobs[] = {"diz"};
constexpr DesktopType kAnsiTypes[] = {
    {"text/x-ansi", "ANSI art", kAnsiGlobs},
    {"text/x-nfo", "", {}},
    {"text/x-diz", "archive description (FILE_ID.DIZ)", kDizGlobs},
};

constexpr std::string_view kXBinExtensions[] = {"XB"};
constexpr std::string_view kXBinMagics[] = {"XBIN\x1a"};
constexpr SauceMatch kXBinSauce[] = {{6, kAnyFileType}};
constexpr std::string_view kXBinGlobs[] = {"xb"};
constexpr DesktopType kXBinTypes[] = {
    {"image/x-xbin", "XBin text-mode art", kXBinGlobs, 0, true},
};

// .BIN has no signature and names every kind of data: no desktop type claims it.
constexpr std::string_view kBinExtensions[] = {"BIN"};
constexpr SauceMatch kBinSauce[] = {{5, kAnyFileType}};

// .ADF is the Amiga's disk image first: the name claims ArtWorx only where nothing else does.
constexpr std::string_view kArtWorxExtensions[] = {"ADF"};
constexpr std::string_view kArtWorxGlobs[] = {"adf"};
constexpr DesktopType kArtWorxTypes[] = {
    {"image/x-artworx", "ArtWorx text-mode art", kArtWorxGlobs, 10},
};

constexpr std::string_view kIceDrawExtensions[] = {"IDF"};
constexpr std::string_view kIceDrawMagics[] = {
    "\x04"
    "1.4"sv,
    "\x04"
    "1.0"sv};
constexpr std::string_view kIceDrawGlobs[] = {"idf"};
constexpr DesktopType kIceDrawTypes[] = {
    {"image/x-icedraw", "iCEDraw text-mode art", kIceDrawGlobs, 0, true},
};

constexpr std::string_view kTundraDrawExtensions[] = {"TND"};
constexpr std::string_view kTundraDrawMagics[] = {"\x18TUNDRA24"};
constexpr SauceMatch kTundraDrawSauce[] = {{1, 8}};
constexpr std::string_view kTundraDrawGlobs[] = {"tnd"};
constexpr DesktopType kTundraDrawTypes[] = {
    {"image/x-tundradraw", "TundraDraw text-mode art", kTundraDrawGlobs, 0, true},
};

constexpr std::string_view kPcBoardExtensions[] = {"PCB"};
constexpr SauceMatch kPcBoardSauce[] = {{1, 4}};
constexpr std::string_view kPcBoardGlobs[] = {"pcb"};
constexpr DesktopType kPcBoardTypes[] = {
    {"text/x-pcboard", "PCBoard colour-coded text", kPcBoardGlobs},
};

constexpr std::string_view kAvatarExtensions[] = {"AVT"};
constexpr SauceMatch kAvatarSauce[] = {{1, 5}};
constexpr std::string_view kAvatarGlobs[] = {"avt"};
constexpr DesktopType kAvatarTypes[] = {
    {"text/x-avatar", "Avatar colour-coded text", kAvatarGlobs},
};

const ArtFormatRecord kFormats[] = {
    {ArtFormat::Ansi, "ANSI", kAnsiExtensions, {}, kAnsiSauce, ReadAnsiArt, true, kAnsiTypes},
    {ArtFormat::XBin, "XBin", kXBinExtensions, kXBinMagics, kXBinSauce, ReadXBinArt, false,
     kXBinTypes},
    {ArtFormat::Bin, "BIN", kBinExtensions, {}, kBinSauce, ReadBinArt, false, {}},
    {ArtFormat::ArtWorx,
     "ArtWorx",
     kArtWorxExtensions,
     {},
     {},
     ReadArtWorxArt,
     false,
     kArtWorxTypes},
    {ArtFormat::IceDraw,
     "iCEDraw",
     kIceDrawExtensions,
     kIceDrawMagics,
     {},
     ReadIceDrawArt,
     false,
     kIceDrawTypes},
    {ArtFormat::TundraDraw, "TundraDraw", kTundraDrawExtensions, kTundraDrawMagics,
     kTundraDrawSauce, ReadTundraDrawArt, false, kTundraDrawTypes},
    {ArtFormat::PcBoard,
     "PCBoard",
     kPcBoardExtensions,
     {},
     kPcBoardSauce,
     ReadPcBoardArt,
     true,
     kPcBoardTypes},
    {ArtFormat::Avatar,
     "Avatar",
     kAvatarExtensions,
     {},
     kAvatarSauce,
     ReadAvatarArt,
     true,
     kAvatarTypes},
};

}  // namespace

std::span<const ArtFormatRecord> ArtFormats() {
  return kFormats;
}

const ArtFormatRecord* FindArtFormat(ArtFormat id) {
  for (const ArtFormatRecord& format : kFormats) {
    if (format.Id == id) return &format;
  }
  return nullptr;
}
