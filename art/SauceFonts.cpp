// SAUCE's font names made into fonts: each code page's characters looked up, by Unicode, in
// Debian's console fonts of the cell's height, the IBM-like (VGA) ones first.
#include "art/SauceFonts.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "art/CodePages.h"
#include "art/ConsoleFont.h"

namespace {

constexpr const char* kConsoleFonts = "/usr/share/consolefonts";

// The fonts to take glyphs from for each height, in order: console-data's default8x16 is the
// VGA's own 8x16 font (in code page 437 order, with its Unicode table); console-setup-linux's
// VGA fonts are drawn after the IBM fonts of 8, 14 and 16 rows, spread over the scripts (the
// 512-glyph Uni fonts share one glyph among the single and double lines of box drawing, which
// the Full fonts keep apart); code page 850 and 865 fonts (in their code page's order, without
// a table) give the few left.
struct FontFile {
  const char* Name;
  const char* CodePage;  // the glyphs' order where the file has no Unicode table
};
constexpr FontFile kFonts16[] = {
    {"default8x16", nullptr},     {"Uni2-VGA16", nullptr},        {"Uni1-VGA16", nullptr},
    {"FullGreek-VGA16", nullptr}, {"FullCyrSlav-VGA16", nullptr}, {"Lat2-VGA16", nullptr},
    {"Lat7-VGA16", nullptr},      {"Lat38-VGA16", nullptr},       {"Hebrew-VGA16", nullptr},
    {"Arabic-VGA16", nullptr},    {"cp865-8x16", "865"},          {"cp850-8x16", "850"}};
constexpr FontFile kFonts14[] = {
    {"Uni2-VGA14", nullptr},        {"Uni1-VGA14", nullptr},   {"FullGreek-VGA14", nullptr},
    {"FullCyrSlav-VGA14", nullptr}, {"Lat2-VGA14", nullptr},   {"Lat7-VGA14", nullptr},
    {"Lat38-VGA14", nullptr},       {"Hebrew-VGA14", nullptr}, {"Arabic-VGA14", nullptr},
    {"cp865-8x14", "865"},          {"cp850-8x14", "850"}};
constexpr FontFile kFonts8[] = {
    {"Uni2-VGA8", nullptr},        {"Uni1-VGA8", nullptr},   {"FullGreek-VGA8", nullptr},
    {"FullCyrSlav-VGA8", nullptr}, {"Lat2-VGA8", nullptr},   {"Lat7-VGA8", nullptr},
    {"Lat38-VGA8", nullptr},       {"Hebrew-VGA8", nullptr}, {"Arabic-VGA8", nullptr},
    {"cp865-8x8", "865"},          {"cp850-8x8", "850"}};

std::string FontFolder() {
  const char* folder = std::getenv("LUMIVOX_CONSOLEFONTS");
  return folder && *folder ? folder : kConsoleFonts;
}

// A console font read once (null when missing); the tools read pieces on several threads.
std::mutex CacheLock;
std::map<std::string, std::unique_ptr<ConsoleFont>> Cache;

const ConsoleFont* LoadFont(const FontFile& file) {
  const std::string path = FontFolder() + "/" + file.Name + ".psf.gz";
  std::lock_guard<std::mutex> lock(CacheLock);
  auto [at, fresh] = Cache.try_emplace(path);
  if (fresh) {
    auto font = std::make_unique<ConsoleFont>();
    if (ReadConsoleFontFile(path, *font)) {
      if (font->Glyphs.empty() && file.CodePage) {
        const uint16_t* characters = CodePageCharacters(file.CodePage);
        font->Names.assign(font->Count, 1);
        for (int b = 0; b < 256 && b < font->Count; ++b) {
          if (characters[b]) font->Glyphs.emplace(characters[b], b);
        }
      }
      at->second = std::move(font);
    }
  }
  return at->second.get();
}

std::string Trimmed(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

// The cell height an IBM font name gives ("IBM VGA", "IBM VGA50", ...), 0 when none.
int IbmHeight(const std::string& face, bool& nearest) {
  nearest = false;
  if (face == "IBM VGA") return 16;
  if (face == "IBM VGA50" || face == "IBM EGA43") return 8;
  if (face == "IBM EGA") return 14;
  if (face == "IBM VGA25G") {  // 8x19 in the 640x480 graphics mode: no such console font
    nearest = true;
    return 16;
  }
  return 0;
}

// The Amiga's fonts in SAUCE's list. No Debian package has their bitmaps (fonts-amiga is an
// outline font drawn after Topaz): they are shown in the nearest, the VGA's 8x16 in the
// Amiga's character set, ISO 8859-1.
bool AmigaFace(const std::string& face) {
  static const char* const kAmiga[] = {
      "Amiga Topaz 1",    "Amiga Topaz 1+",    "Amiga Topaz 2",      "Amiga Topaz 2+",
      "Amiga P0T-NOoDLE", "Amiga MicroKnight", "Amiga MicroKnight+", "Amiga mOsOul"};
  for (const char* a : kAmiga) {
    if (face == a) return true;
  }
  return false;
}

}  // namespace

SauceFontKind MakeSauceFont(const std::string& fullName, PieceFont& font, std::string& note) {
  note.clear();
  const std::string name = Trimmed(fullName);
  if (name.empty()) return SauceFontKind::VgaOwn;
  // "IBM VGA", "IBM VGA 850": the face, then a code page.
  std::string face = name, codePage = "437";
  const size_t space = name.find_last_of(' ');
  bool nearest = false;
  if (space != std::string::npos && IbmHeight(name.substr(0, space), nearest) > 0) {
    face = name.substr(0, space);
    codePage = name.substr(space + 1);
  }
  const bool amiga = AmigaFace(name);
  if (amiga) face = "IBM VGA", codePage = "819";
  const int height = IbmHeight(face, nearest);
  if (height == 0) {
    note = "SAUCE font \"" + name + "\" not known: shown in the VGA's own font";
    return SauceFontKind::Unknown;
  }
  const uint16_t* characters = CodePageCharacters(codePage.c_str());
  if (characters == nullptr) {
    note = "SAUCE font \"" + name + "\": code page " + codePage +
           " not known: shown in the VGA's own font";
    return SauceFontKind::Unknown;
  }
  if (height == 16 && codePage == "437") {
    if (nearest) note = "SAUCE font \"" + name + "\": its 8x19 cells shown in the VGA's 8x16";
    return SauceFontKind::VgaOwn;
  }
  const FontFile* files = height == 16 ? kFonts16 : height == 14 ? kFonts14 : kFonts8;
  const size_t count = height == 16   ? std::size(kFonts16)
                       : height == 14 ? std::size(kFonts14)
                                      : std::size(kFonts8);
  std::vector<const ConsoleFont*> fonts;
  for (size_t i = 0; i < count; ++i) {
    const ConsoleFont* f = LoadFont(files[i]);
    if (f && f->Height == height) fonts.push_back(f);
  }
  if (fonts.empty()) {
    note = "SAUCE font \"" + name + "\": no console font of " + std::to_string(height) +
           " rows in " + FontFolder() +
           " (console-setup-linux gives them): shown in the VGA's own font";
    return SauceFontKind::Unknown;
  }
  font = PieceFont();
  font.Height = height;
  font.Count = 256;
  font.Rows.assign(static_cast<size_t>(256) * height, 0);
  int missing = 0;
  for (int b = 0; b < 256; ++b) {
    // A byte without a character in the code page, or one no font has, shows as code page
    // 437's does.
    const uint16_t* wanted[2] = {characters + b, CodePageCharacters("437") + b};
    bool found = false;
    for (int w = 0; w < 2 && !found; ++w) {
      if (*wanted[w] == 0 && b != 0) continue;
      const ConsoleFont* from = nullptr;
      int glyph = 0;
      for (const ConsoleFont* f : fonts) {
        auto at = f->Glyphs.find(*wanted[w]);
        if (at == f->Glyphs.end()) continue;
        // Box and block drawing from a glyph of its own, where a font has one.
        const bool shared =
            f->Names[at->second] > 1 && *wanted[w] >= 0x2500 && *wanted[w] <= 0x259F;
        if (from == nullptr || !shared) from = f, glyph = at->second;
        if (!shared) break;
      }
      if (from != nullptr) {
        std::memcpy(&font.Rows[static_cast<size_t>(b) * height],
                    &from->Rows[static_cast<size_t>(glyph) * height], height);
        found = true;
      }
      if (!found && w == 0 && b != 0) ++missing;
    }
  }
  note = "SAUCE font \"" + name + "\": 8x" + std::to_string(height) + ", code page " + codePage;
  if (amiga) {
    note = "SAUCE font \"" + name +
           "\": no Debian package has its bitmap: shown in the nearest, the VGA's 8x16 in "
           "ISO 8859-1";
  }
  if (nearest) note += ", its 8x19 cells shown in 8x16";
  if (missing > 0) {
    note += " (" + std::to_string(missing) + " glyphs not in Debian's console fonts shown as " +
            "code page 437's)";
  }
  return SauceFontKind::Made;
}

bool CanvasFont(const ArtCanvas& canvas, PieceFont& font) {
  if (canvas.Font.empty() || canvas.FontHeight < 1 || canvas.FontHeight > 32) return false;
  const size_t count = canvas.Font.size() / canvas.FontHeight;
  if ((count != 256 && count != 512) || canvas.Font.size() != count * canvas.FontHeight) {
    return false;
  }
  font.Rows = canvas.Font;
  font.Height = canvas.FontHeight;
  font.Count = static_cast<int>(count);
  return true;
}
