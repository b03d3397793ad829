// Collecting a pack's files from a folder or an archive.
#include "tools/lumivox-pack/PackContents.h"

#include <algorithm>
#include <fstream>
#include <memory>

#include "archive/Archive.h"
#include "art/ArtReader.h"
#include "media/ModuleChoice.h"
#include "media/PackFile.h"
#include "media/PictureKinds.h"

namespace fs = std::filesystem;

namespace {

// A Windows bitmap: not art, and no picture the opening picture is made of (text in a BMP's
// pixels would read as a very tall piece of noise).
bool IsBitmap(const std::string& name, const uint8_t* data, size_t size) {
  return PackFileExtension(name) == "bmp" && size >= 26 && data[0] == 'B' && data[1] == 'M';
}

// A compressed file (gzip, xz, bzip2, ...) holds one file, which the archive reader names
// "data": it is named after the compressed file without its extension ("PIECE.ANS.gz" holds
// "PIECE.ANS"), so that the art engine sees its kind and the menu its name.
std::string WithoutCompression(const std::string& name) {
  static const char* const kExtensions[] = {".gz", ".xz",  ".bz2", ".lzma", ".lz",
                                            ".z",  ".zst", ".lz4", ".lzo"};
  std::string lower = name;
  for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
  for (const char* e : kExtensions) {
    const std::string extension = e;
    if (lower.size() > extension.size() && lower.ends_with(extension)) {
      return name.substr(0, name.size() - extension.size());
    }
  }
  return "";
}

std::string EntryName(const std::string& archiveName, const std::string& prefix,
                      const ArchiveContents& contents, const ArchiveEntry& e) {
  if (e.Path == "data" && contents.Kind == "raw") {
    const std::string compressed =
        prefix.empty() ? archiveName : prefix.substr(0, prefix.size() - 1);
    const size_t slash = compressed.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : compressed.substr(0, slash + 1);
    const std::string leaf = WithoutCompression(compressed.substr(folder.size()));
    if (!leaf.empty()) return (prefix.empty() ? "" : folder) + leaf;
  }
  // One inside another archive: "PACK.ZIP/PIECE.ANS.gz/data".
  const std::string name = prefix + e.Path;
  if (name.ends_with("/data")) {
    const std::string compressed = name.substr(0, name.size() - 5);
    const size_t slash = compressed.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : compressed.substr(0, slash + 1);
    const std::string leaf = WithoutCompression(compressed.substr(folder.size()));
    if (!leaf.empty()) return folder + leaf;
  }
  return name;
}

// An archive's entries into the pack, named under prefix ("" for the source itself).
void TakeArchive(const std::string& archiveName, const std::string& prefix,
                 ArchiveContents& contents, const std::vector<std::string>& wanted,
                 PackContents& pack) {
  ++pack.Archives;
  for (ArchiveEntry& e : contents.Entries) {
    std::string name = EntryName(archiveName, prefix, contents, e);
    if (!e.Note.empty()) pack.Notes.push_back({name, e.Note});
    if (!e.Error.empty()) {
      // The listing says "left out" itself.
      std::string reason = e.Error;
      const std::string said = ", left out";
      if (reason.size() > said.size() && reason.ends_with(said))
        reason.resize(reason.size() - said.size());
      pack.Skipped.push_back({name, reason});
      continue;
    }
    auto bytes = std::make_shared<const std::vector<uint8_t>>(std::move(e.Bytes));
    if (IsMediaFile(name, bytes->data(), bytes->size(), wanted)) {
      pack.Media.push_back({name, {}, {}, bytes});
      continue;
    }
    if (IsBitmap(name, bytes->data(), bytes->size())) {
      pack.Skipped.push_back({name, "a BMP picture, not text art"});
      continue;
    }
    // Each piece is read twice by the conversion (measured, then written): the bytes stay
    // held until the pack is done.
    pack.Art.push_back({name, {}, {}, bytes});
  }
  if (!contents.Error.empty()) {
    pack.Skipped.push_back({archiveName, "the rest of the archive: " + contents.Error});
  }
}

}  // namespace

bool IsMediaFile(const std::string& name, const uint8_t* data, size_t size,
                 const std::vector<std::string>& wanted) {
  // Text under a module's name that plays as none is art (".ICE" names iCE-coloured ANSI as
  // often as a module kind); pictures all begin with a signature the art engine knows.
  if (HasModuleExtension(name)) {
    std::string reason;
    if (LooksLikeBinary(data, size) || ModulePlays(data, size, reason)) return true;
  } else if (FindPictureKind(data, size) ||
             (IsPictureExtension(PackFileExtension(name)) && LooksLikeBinary(data, size))) {
    return true;  // a picture by its bytes whatever its name, or a damaged one by its name
  }
  for (const std::string& w : wanted) {
    if (!w.empty() && PackFileNamed(name, w)) return true;
  }
  return false;
}

// The first bytes of a regular file (fewer when it is shorter).
std::vector<uint8_t> FileHead(const fs::path& path) {
  std::vector<uint8_t> head(512);
  std::ifstream in(path, std::ios::binary);
  in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  return head;
}

bool CollectPack(const fs::path& source, const std::vector<std::string>& wanted, PackContents& pack,
                 std::string& error) {
  std::error_code ec;
  // A pack given itself is read whole by the archive reader, up to its limit on the whole (art
  // files are refused beyond 16 MB, packs may be larger).
  if (fs::is_regular_file(source, ec)) {
    std::vector<uint8_t> head = FileHead(source);
    if (LooksLikeArchive(head.data(), head.size())) {
      ArchiveContents contents;
      if (!ReadArchiveFile(source.string(), ArchiveLimits{}, contents)) {
        error = "not an archive that can be read: " + contents.Error;
        return false;
      }
      TakeArchive(source.filename().string(), "", contents, wanted, pack);
      return true;
    }
  }
  std::vector<PackEntry> entries;
  if (!CollectSourceEntries(source, entries, pack.Skipped, error)) return false;
  const bool single = fs::is_regular_file(source, ec);
  for (PackEntry& entry : entries) {
    std::string bytes, readError;
    if (!entry.Read(bytes, readError)) {
      pack.Art.push_back(std::move(entry));  // the conversion lists why it cannot be read
      continue;
    }
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    if (LooksLikeArchive(data, bytes.size())) {
      ArchiveContents contents;
      if (ReadArchive(data, bytes.size(), ArchiveLimits{}, contents)) {
        TakeArchive(entry.Name, single ? "" : entry.Name + "/", contents, wanted, pack);
        continue;
      }
      if (single) {
        error = "not an archive that can be read: " + contents.Error;
        return false;
      }
      pack.Skipped.push_back({entry.Name, "not an archive that can be read: " + contents.Error});
      continue;
    }
    if (IsBitmap(entry.Name, data, bytes.size())) {
      pack.Skipped.push_back({entry.Name, "a BMP picture, not text art"});
      continue;
    }
    if (IsMediaFile(entry.Name, data, bytes.size(), wanted)) {
      entry.Held = std::make_shared<const std::vector<uint8_t>>(bytes.begin(), bytes.end());
      pack.Media.push_back(std::move(entry));
      continue;
    }
    pack.Art.push_back(std::move(entry));  // read again, one at a time, when converted
  }
  return true;
}
