// Writes the desktop's media types from the art engine's table of formats: the
// shared-mime-info package (`mime OUT`), and a template with its lists filled in (`fill
// TEMPLATE OUT`: @MIME_TYPES@ as the desktop entry's "a;b;" list, @MEDIA_TYPES@ as AppStream
// <mediatype> lines), so that the types the desktop offers the viewer for are the formats it
// reads, described once in art/ArtFormats.cpp.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include "art/ArtFormats.h"

namespace {

std::string XmlEscaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else if (c == '"') {
      out += "&quot;";
    } else {
      out += c;
    }
  }
  return out;
}

// A signature as shared-mime-info's string matches write it: bytes outside printable ASCII,
// and the backslash, as \xHH.
std::string MagicValue(std::string_view magic) {
  std::string out;
  for (unsigned char c : magic) {
    if (c < 0x20 || c >= 0x7f || c == '\\') {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return XmlEscaped(out);
}

std::string MimePackage() {
  std::ostringstream out;
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!-- The text-mode art types Lumivox shows, made from its table of art formats. "
         "Extensions that\n"
         "     other types already hold are claimed only where the content tells them apart or "
         "with a\n"
         "     low weight where the name alone is all there is. -->\n"
         "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
  for (const ArtFormatRecord& format : ArtFormats()) {
    for (const DesktopType& type : format.DesktopTypes) {
      if (type.Comment.empty()) continue;  // the system's own type
      out << "  <mime-type type=\"" << XmlEscaped(type.Mime) << "\">\n"
          << "    <comment>" << XmlEscaped(type.Comment) << "</comment>\n";
      if (format.Text) out << "    <sub-class-of type=\"text/plain\"/>\n";
      if (type.WithMagic && !format.Magics.empty()) {
        out << "    <magic priority=\"60\">\n";
        for (std::string_view magic : format.Magics) {
          out << "      <match type=\"string\" value=\"" << MagicValue(magic)
              << "\" offset=\"0\"/>\n";
        }
        out << "    </magic>\n";
      }
      for (std::string_view glob : type.Globs) {
        out << "    <glob pattern=\"*." << XmlEscaped(glob) << "\"";
        if (type.GlobWeight != 0) out << " weight=\"" << type.GlobWeight << "\"";
        out << "/>\n";
      }
      out << "  </mime-type>\n";
    }
  }
  out << "</mime-info>\n";
  return out.str();
}

// Every type, each as before + TYPE + after.
std::string TypeList(const std::string& before, const std::string& after) {
  std::string list;
  for (const ArtFormatRecord& format : ArtFormats()) {
    for (const DesktopType& type : format.DesktopTypes) {
      list += before + XmlEscaped(type.Mime) + after;
    }
  }
  return list;
}

// Replaces each placeholder in text; false when there is none.
bool Fill(std::string& text) {
  const std::pair<std::string, std::string> lists[] = {
      {"@MIME_TYPES@", TypeList("", ";")},
      {"    @MEDIA_TYPES@\n", TypeList("    <mediatype>", "</mediatype>\n")},
  };
  bool filled = false;
  for (const auto& [placeholder, list] : lists) {
    for (size_t at; (at = text.find(placeholder)) != std::string::npos; filled = true) {
      text.replace(at, placeholder.size(), list);
    }
  }
  return filled;
}

bool ReadFile(const char* path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  text = bytes.str();
  return true;
}

bool WriteFile(const char* path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "";
  std::string text;
  if (what == "mime" && argc == 3) {
    text = MimePackage();
  } else if (what == "fill" && argc == 4) {
    if (!ReadFile(argv[2], text)) {
      std::fprintf(stderr, "lumivox-desktop-types: cannot read %s\n", argv[2]);
      return 1;
    }
    if (!Fill(text)) {
      std::fprintf(stderr, "lumivox-desktop-types: %s has no list to fill in\n", argv[2]);
      return 1;
    }
  } else {
    std::fprintf(stderr,
                 "usage: lumivox-desktop-types mime OUT | fill TEMPLATE OUT\n"
                 "  the desktop's media types from the table of art formats\n");
    return 2;
  }
  const char* out = argv[argc - 1];
  if (!WriteFile(out, text)) {
    std::fprintf(stderr, "lumivox-desktop-types: cannot write %s\n", out);
    return 1;
  }
  return 0;
}
