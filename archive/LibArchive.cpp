// Archives read through libarchive from memory: each regular file's data taken in pieces up to
// the limits, links, devices and password-protected entries refused, and libarchive's own
// checks (CRCs, truncation) reported per entry.
#include <archive.h>
#include <archive_entry.h>

#include <memory>

#include "archive/ArchiveReading.h"
#include "archive/EntryName.h"

namespace {

struct ArchiveCloser {
  void operator()(archive* a) const { archive_read_free(a); }
};
using ArchiveHandle = std::unique_ptr<archive, ArchiveCloser>;

// `raw`: a single compressed file (gzip, bzip2, xz, ...) that holds no archive.
// Every archive format libarchive reads but mtree: an mtree file is a text listing of files
// whose data it reads from the disk (a "contents=" path anywhere), and any text of words and
// lines reads as one, an entry a line; no art pack is one.
ArchiveHandle Open(const uint8_t* data, size_t size, bool raw) {
  ArchiveHandle a(archive_read_new());
  archive_read_support_filter_all(a.get());
  if (raw) {
    archive_read_support_format_raw(a.get());
  } else {
    for (int (*format)(archive*) :
         {archive_read_support_format_7zip, archive_read_support_format_ar,
          archive_read_support_format_cab, archive_read_support_format_cpio,
          archive_read_support_format_empty, archive_read_support_format_iso9660,
          archive_read_support_format_lha, archive_read_support_format_rar,
          archive_read_support_format_rar5, archive_read_support_format_tar,
          archive_read_support_format_warc, archive_read_support_format_xar,
          archive_read_support_format_zip}) {
      format(a.get());
    }
  }
  if (archive_read_open_memory(a.get(), data, size) != ARCHIVE_OK) return nullptr;
  return a;
}

std::string ErrorOf(archive* a, const char* otherwise) {
  const char* text = archive_error_string(a);
  return text ? text : otherwise;
}

// Reads the entry's data into entry.Bytes under the limits: the buffer grows as the data arrive
// (a stated size is no promise); the caller settles it.
void ReadData(archive* a, archive_entry* e, ArchiveReading& reading, ArchiveEntry& entry) {
  if (archive_entry_size_is_set(e) && archive_entry_size(e) >= 0 &&
      !AdmitEntrySize(reading, uint64_t(archive_entry_size(e)), entry.Error)) {
    return;
  }
  uint8_t piece[65536];
  for (;;) {
    la_ssize_t n = archive_read_data(a, piece, sizeof piece);
    if (n == 0) break;
    if (n < 0) {
      entry.Error = ErrorOf(a, "damaged data");
      break;
    }
    if (!AdmitEntrySize(reading, entry.Bytes.size() + size_t(n), entry.Error)) break;
    entry.Bytes.insert(entry.Bytes.end(), piece, piece + n);
  }
}

// Reads past a refused entry's data. libarchive's own skip loses its place in a solid 7-Zip
// block, so the data are decoded and dropped, up to a bound on the whole archive that stops a
// bomb's: false when the bound is reached and the rest of the archive is given up.
bool Discard(archive* a, ArchiveReading& reading) {
  uint8_t piece[65536];
  uint64_t bound = reading.Limits.MaxTotalBytes * 4;
  while (reading.DiscardedBytes <= bound) {
    la_ssize_t n = archive_read_data(a, piece, sizeof piece);
    if (n <= 0) return true;
    reading.DiscardedBytes += uint64_t(n);
  }
  return false;
}

// The entry's kind and name checked; false when it is a folder, to be passed over.
bool Admit(archive_entry* e, ArchiveEntry& entry) {
  const char* name = archive_entry_pathname(e);
  std::string stored = name ? name : "";
  mode_t type = archive_entry_filetype(e);
  if (type == AE_IFDIR) return false;
  if (!CleanEntryName(stored, entry.Path, entry.Error, entry.Note)) {
    entry.Path = Cp437NameToUtf8(stored);
    return true;
  }
  if (archive_entry_hardlink(e) || archive_entry_symlink(e) || type != AE_IFREG) {
    entry.Error = "link or device refused";
  } else if (archive_entry_is_encrypted(e)) {
    entry.Error = "password-protected, left out";
  }
  return true;
}

}  // namespace

bool ReadWithLibArchive(const uint8_t* data, size_t size, ArchiveReading& reading,
                        ArchiveContents& contents) {
  contents.Entries.clear();
  for (bool raw : {false, true}) {
    ArchiveHandle a = Open(data, size, raw);
    if (!a) continue;
    archive_entry* e = nullptr;
    int result = archive_read_next_header(a.get(), &e);
    // A raw read of uncompressed bytes is no archive.
    bool header = result == ARCHIVE_OK || result == ARCHIVE_WARN;
    if (raw && (!header || archive_filter_count(a.get()) < 2)) continue;
    if (result < ARCHIVE_WARN) {
      contents.Error = ErrorOf(a.get(), "not an archive");
      continue;
    }
    contents.Error.clear();
    contents.Kind = archive_format_name(a.get()) ? archive_format_name(a.get()) : "archive";
    for (; result == ARCHIVE_OK || result == ARCHIVE_WARN;
         result = archive_read_next_header(a.get(), &e)) {
      if (!RoomForEntry(reading, contents)) return true;
      ArchiveEntry entry;
      if (raw) {
        entry.Path = "data";
      } else if (!Admit(e, entry)) {
        continue;
      }
      if (entry.Error.empty()) ReadData(a.get(), e, reading, entry);
      bool refused = !entry.Error.empty();
      KeepEntry(reading, contents, std::move(entry));
      // A raw read holds one entry: nothing after it to read past.
      if (reading.Stopped || raw) return true;
      if (refused && !Discard(a.get(), reading)) {
        contents.Error = "an entry decodes past every limit (an archive bomb): the rest left out";
        return true;
      }
    }
    if (result != ARCHIVE_EOF) contents.Error = ErrorOf(a.get(), "the archive is damaged");
    return true;
  }
  if (contents.Error.empty()) contents.Error = "not an archive";
  return false;
}

std::vector<bool> ReadNamedWithLibArchive(const uint8_t* data, size_t size, ArchiveReading& reading,
                                          const std::vector<std::string>& names,
                                          std::vector<ArchiveEntry*>& taken, std::string& stopped) {
  std::vector<bool> done(names.size(), false);
  ArchiveHandle a = Open(data, size, false);
  if (!a) return done;
  archive_entry* e = nullptr;
  for (int result = archive_read_next_header(a.get(), &e);
       result == ARCHIVE_OK || result == ARCHIVE_WARN;
       result = archive_read_next_header(a.get(), &e)) {
    const char* name = archive_entry_pathname(e);
    if (!name) continue;
    for (size_t i = 0; i < names.size(); ++i) {
      if (done[i] || names[i] != name) continue;
      ArchiveEntry& entry = *taken[i];
      entry.Error.clear();
      if (archive_entry_is_encrypted(e)) {
        entry.Error = "password-protected, left out";
      } else {
        ReadData(a.get(), e, reading, entry);
      }
      SettleEntry(reading, entry);
      if (reading.Stopped) {
        stopped = entry.Error;
        return done;
      }
      done[i] = true;
      break;
    }
  }
  return done;
}
