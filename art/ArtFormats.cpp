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

// RIPscrip's commands draw lines and fills on a graphics screen: text only in their spelling.
// A RIP file begins with its first command's mark.
constexpr std::string_view kRipScripExtensions[] = {"RIP"};
constexpr std::string_view kRipScripMagics[] = {"!|"};
constexpr SauceMatch kRipScripSauce[] = {{1, 3}};

const ArtFormatRecord kFormats[] = {
    {.Id = ArtFormat::Ansi,
     .Name = "ANSI",
     .Extensions = kAnsiExtensions,
     .Sauce = kAnsiSauce,
     .Read = ReadAnsiArt,
     .Text = true,
     .DesktopTypes = kAnsiTypes},
    {.Id = ArtFormat::XBin,
     .Name = "XBin",
     .Extensions = kXBinExtensions,
     .Magics = kXBinMagics,
     .Sauce = kXBinSauce,
     .Read = ReadXBinArt,
     .DesktopTypes = kXBinTypes},
    {.Id = ArtFormat::Bin,
     .Name = "BIN",
     .Extensions = kBinExtensions,
     .Sauce = kBinSauce,
     .Read = ReadBinArt},
    {.Id = ArtFormat::ArtWorx,
     .Name = "ArtWorx",
     .Extensions = kArtWorxExtensions,
     .Read = ReadArtWorxArt,
     .DesktopTypes = kArtWorxTypes},
    {.Id = ArtFormat::IceDraw,
     .Name = "iCEDraw",
     .Extensions = kIceDrawExtensions,
     .Magics = kIceDrawMagics,
     .Read = ReadIceDrawArt,
     .DesktopTypes = kIceDrawTypes},
    {.Id = ArtFormat::TundraDraw,
     .Name = "TundraDraw",
     .Extensions = kTundraDrawExtensions,
     .Magics = kTundraDrawMagics,
     .Sauce = kTundraDrawSauce,
     .Read = ReadTundraDrawArt,
     .DesktopTypes = kTundraDrawTypes},
    {.Id = ArtFormat::PcBoard,
     .Name = "PCBoard",
     .Extensions = kPcBoardExtensions,
     .Sauce = kPcBoardSauce,
     .Read = ReadPcBoardArt,
     .Text = true,
     .DesktopTypes = kPcBoardTypes},
    {.Id = ArtFormat::Avatar,
     .Name = "Avatar",
     .Extensions = kAvatarExtensions,
     .Sauce = kAvatarSauce,
     .Read = ReadAvatarArt,
     .Text = true,
     .DesktopTypes = kAvatarTypes},
    {.Id = ArtFormat::RipScrip,
     .Name = "RIPscrip",
     .Extensions = kRipScripExtensions,
     .Magics = kRipScripMagics,
     .Sauce = kRipScripSauce,
     .Refusal = "RIPscrip vector graphics, not shown"},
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
