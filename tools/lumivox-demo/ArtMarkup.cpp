// Parsing the art markup into a canvas.
#include "tools/lumivox-demo/ArtMarkup.h"

#include <map>
#include <sstream>
#include <vector>

#include "platform/Cp437.h"

namespace {

// Turns the markup of an art piece into a canvas of code page 437 cells and the ANSI body encoded
// from it. ParseArtMarkup reads line by line: header lines fill in the file's details, the default
// colour and the legend, and the rows after them are gathered as decoded code points, one per
// column. Glyph and paint rows are joined cell by cell only after the last line, since the canvas
// size depends on the longest glyph row and the number of rows.
std::vector<char32_t> DecodeUtf8(const std::string& s) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length and each following byte adds six bits: E2 96 88 has n = 3 and
    // goes 0x2, 0x96, 0x2588, the full block.
    int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < n && i + k < s.size(); ++k) {
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    out.push_back(cp);
    i += n;
  }
  return out;
}

uint8_t ToCp437(char32_t cp) {
  static const std::map<char32_t, uint8_t> table = [] {
    std::map<char32_t, uint8_t> t;
    // Control characters are left out: the viewer acts on some of them (bell, backspace).
    for (int c = 255; c >= 32; --c) t[Cp437ToUnicode(static_cast<uint8_t>(c))] = c;
    // Written last so that printable ASCII maps to itself whatever the loop above stored.
    for (int c = 32; c < 127; ++c) t[static_cast<char32_t>(c)] = static_cast<uint8_t>(c);
    return t;
  }();
  auto it = table.find(cp);
  return it == table.end() ? '?' : it->second;
}

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

// "FG on BG [blink]" or "FG [blink]".
bool ParseColour(const std::string& text, uint8_t& attribute) {
  std::istringstream in(text);
  int fg = -1, bg = 0;
  bool blink = false;
  std::string word;
  if (!(in >> fg) || fg < 0 || fg > 15) return false;
  while (in >> word) {
    if (word == "on") {
      if (!(in >> bg) || bg < 0 || bg > 7) return false;
    } else if (word == "blink") {
      blink = true;
    } else {
      return false;
    }
  }
  // Reached only when the whole text was understood, so a failed parse leaves the caller's
  // attribute as it was.
  attribute = Attr(fg, bg, blink);
  return true;
}

}  // namespace

// Each code point gives exactly one byte, so the result's length is its width in columns;
// BlockWord measures its letters by this.
std::string Utf8ToCp437(const std::string& utf8) {
  std::string out;
  for (char32_t cp : DecodeUtf8(utf8)) out += static_cast<char>(ToCp437(cp));
  return out;
}

bool ParseArtMarkup(const std::string& text, DrawnArt& art, std::string& error) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  uint8_t fallback = 0x07;
  std::map<char32_t, uint8_t> legend;
  std::vector<std::vector<char32_t>> glyphs, paint;
  enum { Header, Art, Paint } part = Header;
  auto fail = [&](const std::string& what) {
    error = "line " + std::to_string(number) + ": " + what;
    return false;
  };
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (part == Header) {
      std::string t = Trim(line);
      // Skipped in the header only: in the art and paint parts a blank line, or one starting with
      // #, is a row.
      if (t.empty() || t[0] == '#') continue;
      size_t colon = t.find(':');
      if (colon == std::string::npos) return fail("expected \"key: value\"");
      std::string key = t.substr(0, colon), value = Trim(t.substr(colon + 1));
      if (key == "file") {
        art.File.FileName = value;
      } else if (key == "description") {
        art.File.Description = value;
      } else if (key == "sauce") {
        std::vector<std::string> parts;
        std::istringstream fields(value);
        std::string f;
        while (std::getline(fields, f, '|')) parts.push_back(Trim(f));
        // getline yields no field after a final bar, so Title|Author|Group| counts as three parts
        // and is refused.
        if (parts.size() != 4) return fail("sauce needs title|author|group|date");
        art.File.HasSauce = true;
        art.File.Sauce = {parts[0], parts[1], parts[2], parts[3]};
      } else if (key == "default") {
        if (!ParseColour(value, fallback)) return fail("bad colour");
      } else if (key == "legend") {
        std::vector<char32_t> k = DecodeUtf8(value);
        // Checked on code points because the key may take several bytes; the byte search for the
        // space below still works, as no byte of a multi-byte character equals a space.
        if (k.size() < 3 || k[1] != ' ') return fail("legend needs a key and a colour");
        uint8_t a;
        if (!ParseColour(value.substr(value.find(' ') + 1), a)) return fail("bad colour");
        legend[k[0]] = a;
      } else if (key == "art") {
        part = Art;
      } else {
        return fail("unknown key " + key);
      }
    } else if (part == Art && line == "paint:") {
      part = Paint;
    } else {
      (part == Art ? glyphs : paint).push_back(DecodeUtf8(line));
    }
  }
  if (art.File.FileName.empty() || art.File.Description.empty()) {
    error = "file and description are required";
    return false;
  }
  size_t width = 0;
  for (const auto& row : glyphs) width = std::max(width, row.size());
  if (width > static_cast<size_t>(kMaxArtWidth)) {
    error = "art wider than " + std::to_string(kMaxArtWidth) + " columns";
    return false;
  }
  art.Picture = BlankCanvas(static_cast<int>(width), static_cast<int>(glyphs.size()));
  for (size_t y = 0; y < glyphs.size(); ++y) {
    for (size_t x = 0; x < width; ++x) {
      char32_t g = x < glyphs[y].size() ? glyphs[y][x] : U' ';
      // Paint may be shorter or narrower than the art; cells it doesn't reach count as blank and
      // take the default.
      char32_t k = y < paint.size() && x < paint[y].size() ? paint[y][x] : U' ';
      uint8_t a = fallback;
      if (k != U' ') {
        auto it = legend.find(k);
        if (it == legend.end()) {
          error = "paint row " + std::to_string(y + 1) + ": no legend for a key";
          return false;
        }
        a = it->second;
      }
      uint8_t ch = ToCp437(g);
      // ToCp437 returns '?' for a character it doesn't know, so a '?' is an error unless the art
      // itself has one there.
      if (ch == '?' && g != U'?') {
        error = "art row " + std::to_string(y + 1) + ": a glyph without a code page 437 form";
        return false;
      }
      art.Picture.At(static_cast<int>(x), static_cast<int>(y)) = {ch, a};
    }
  }
  art.File.Body = EncodeAnsi(art.Picture);
  if (art.File.HasSauce) {
    art.File.Sauce.Width = static_cast<int>(width);
    art.File.Sauce.Lines = static_cast<int>(glyphs.size());
  }
  return true;
}
