// Reading art files: the bytes (regular files of bounded size only), the collection header, the
// engine's reading and the title.
#include "tools/lumivox-render/ArtSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/Cp437.h"

namespace {

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error) {
  // Without O_NONBLOCK, opening a FIFO that has no writer would hang here, before the type check
  // below could refuse it; O_NOCTTY keeps a terminal from becoming the controlling one.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  struct stat st {};
  // Asks the open descriptor, not the path, so the file checked is the one read even if the name
  // is replaced meanwhile.
  bool ok = fstat(fd, &st) == 0;
  if (!ok) {
    error = std::strerror(errno);
  } else if (S_ISDIR(st.st_mode)) {
    error = "a folder, not a file";
    ok = false;
  } else if (!S_ISREG(st.st_mode)) {
    error = "not a regular file";
    ok = false;
  } else if (static_cast<uint64_t>(st.st_size) > kLargestArtFile) {
    error = "larger than the " + std::to_string(kLargestArtFile >> 20) + " MiB an art file may be";
    ok = false;
  }
  if (ok) {
    bytes.resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        error = std::strerror(errno);
        ok = false;
        break;
      }
      if (n == 0) break;  // the file shrank meanwhile
      done += static_cast<size_t>(n);
    }
    // Drops the zero bytes that resize put after the last byte read; otherwise a file that shrank
    // would seem to end in NULs.
    bytes.resize(done);
  }
  close(fd);
  return ok;
}

std::string BaseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Only the last extension goes: "a.b.ans" gives "a.b". A name whose only dot comes first, such as
// ".ans", stays whole.
std::string WithoutExtension(const std::string& name) {
  size_t dot = name.find_last_of('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

}  // namespace

bool ReadCollectionHeader(const std::string& bytes, CollectionHeaderLine& header) {
  // The viewer reads the first line up to its CR (LF ends it too), at most 255 characters.
  const size_t end = std::min(bytes.find_first_of("\r\n\x1a"), bytes.size());
  const std::string line = bytes.substr(0, std::min<size_t>(end, 255));
  // Upper-casing keeps the length, so a position found in this copy holds in line too, and the
  // description keeps its own case.
  std::string upper = line;
  for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  const size_t at = upper.find("@@DESCRIPT");
  if (at == std::string::npos || line.find('"') == std::string::npos) return false;
  std::string rest = line.substr(at + 2);
  const size_t open = rest.find('"');
  if (open != std::string::npos) rest = rest.substr(open + 1);
  const size_t close = rest.find('"');
  // With `@@DESCRIPT "Fog" lumivox:ice-colours`, rest is by now `Fog" lumivox:ice-colours` and
  // close is 3, giving "Fog". Without a closing quote, substr takes everything to the end of the
  // line.
  header.Description = rest.substr(0, close);
  header.IceColours = false;
  if (close != std::string::npos) {
    const std::string after = rest.substr(close + 1);
    const std::string marker = " lumivox:ice-colours";
    // The marker counts only directly after the closing quote and as a whole word: a blank or the
    // end of the line must follow it.
    header.IceColours = after.compare(0, marker.size(), marker) == 0 &&
                        (after.size() == marker.size() || after[marker.size()] == ' ');
  }
  // Counted from the real end of the line, not the 255-character cut, so a longer header is still
  // skipped whole. CR, LF or CR LF is passed over; a Ctrl-Z stays in the body.
  header.BodyStart = end;
  if (header.BodyStart < bytes.size() && bytes[header.BodyStart] == '\r') ++header.BodyStart;
  if (header.BodyStart < bytes.size() && bytes[header.BodyStart] == '\n') ++header.BodyStart;
  return true;
}

// Decodes UTF-8 by hand and looks each code up in code page 437. For C3 A9 the length is 2, the
// lead gives 3, and (3 << 6) | 0x29 is E9, the code of é.
std::string NameInCp437(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    const uint8_t lead = static_cast<uint8_t>(utf8[i]);
    const int length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    bool valid = length == 1 ? lead < 0x80 : i + length <= utf8.size();
    for (int k = 1; valid && k < length; ++k) {
      const uint8_t next = static_cast<uint8_t>(utf8[i + k]);
      valid = (next & 0xC0) == 0x80;
      code = (code << 6) | (next & 0x3F);
    }
    // A broken sequence costs one byte and one '?', so reading resumes at the next byte and a good
    // character after a stray lead byte survives.
    i += valid ? length : 1;
    char glyph = '?';
    // Control codes, and characters the code page lacks, stay '?'.
    if (valid && code >= 32) {
      for (int c = 32; c < 256; ++c) {
        if (Cp437ToUnicode(static_cast<uint8_t>(c)) == code) {
          glyph = static_cast<char>(c);
          break;
        }
      }
    }
    out += glyph;
  }
  return out;
}

bool ReadSourcePiece(const std::string& path, SourcePiece& piece, std::string& error,
                     bool keepBytes) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes, error)) return false;
  const std::string name = BaseName(path);
  CollectionHeaderLine header;
  const bool collection = ReadCollectionHeader(bytes, header);
  // The header goes before the engine reads the piece, or it would be drawn as part of the art.
  // Bytes kept for the caller lack it too.
  if (collection) bytes.erase(0, header.BodyStart);
  if (!ReadArtFile(name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), piece.Art,
                   error)) {
    return false;
  }
  // The viewer shows a marked file with blinking off.
  if (collection && header.IceColours) piece.Art.Canvas.IceColours = true;
  // The title is the first of these that is not empty: the SAUCE record's, the header's
  // description, the file name without its extension.
  piece.Title = piece.Art.Sauce.Title;
  if (piece.Title.empty()) piece.Title = header.Description;
  if (piece.Title.empty()) piece.Title = NameInCp437(WithoutExtension(name));
  if (keepBytes) piece.Bytes = std::move(bytes);
  return true;
}
