// A zip's members read from its central directory: stored and deflated members with zlib,
// shrunk, reduced and imploded ones with the old-method decoders, any other method through
// libarchive; every member's CRC checked against the directory's.
#include <zlib.h>

#include "archive/ArchiveReading.h"
#include "archive/EntryName.h"
#include "archive/ZipDirectory.h"
#include "archive/legacy/OldZip.h"

namespace {

// Inflates a member in one call into a buffer of the stated size, and succeeds only when the
// stream ends there with exactly `expected` bytes. On failure `out` keeps its full length, zeros
// included, so the caller has to clear it.
bool Inflate(const uint8_t* data, size_t size, size_t expected, std::vector<uint8_t>& out,
             std::string& reason) {
  out.assign(expected, 0);
  z_stream z{};
  // Negative window bits select raw deflate: zip members carry no zlib header or checksum.
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) {
    reason = "zlib cannot start";
    return false;
  }
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = uInt(std::min<size_t>(size, 0xFFFFFFFFu));
  uint8_t spare;
  // An empty vector may give a null pointer, which inflate rejects, so an empty member gets one
  // spare byte. A stream that does write it is caught by the size comparison below.
  z.next_out = expected ? out.data() : &spare;
  z.avail_out = expected ? uInt(expected) : 1;
  int result = inflate(&z, Z_FINISH);
  size_t produced = z.total_out;
  inflateEnd(&z);
  if (result != Z_STREAM_END) {
    // With the output full and the stream not ended, the stated size was too small; otherwise the
    // data are at fault.
    reason = result == Z_BUF_ERROR && produced >= expected
                 ? "deflated data hold more than the stated size"
                 : "deflated data are damaged or cut short";
    return false;
  }
  if (produced != expected) {
    reason = "deflated data hold " + std::to_string(produced) + " bytes, not the stated " +
             std::to_string(expected);
    return false;
  }
  return true;
}

std::string Hex(uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08X", value);
  return text;
}

}  // namespace

// Returns false only when the directory cannot be read. After that a member's trouble goes into
// its own entry's Error and the loop carries on. Members libarchive must decode are gathered on
// the way and read in one pass at the end.
bool ReadZipArchive(const uint8_t* data, size_t size, ArchiveReading& reading,
                    ArchiveContents& contents) {
  std::vector<ZipMember> members;
  if (!ReadZipDirectory(data, size, members, contents.Error)) return false;
  contents.Kind = "zip";
  contents.Entries.reserve(members.size());
  std::vector<std::string> otherNames;
  std::vector<size_t> otherEntries;
  std::vector<uint32_t> otherCrcs;
  for (const ZipMember& m : members) {
    if (m.IsDirectory()) continue;
    ArchiveEntry entry;
    std::string clean;
    // Cleaning works on the stored bytes, before any conversion: slashes and control characters
    // are the same single bytes in code page 437 and UTF-8.
    if (!CleanEntryName(m.Name, clean, entry.Error, entry.Note)) {
      entry.Path = m.Utf8Name ? m.Name : Cp437NameToUtf8(m.Name);
      contents.Entries.push_back(std::move(entry));
      continue;
    }
    entry.Path = m.Utf8Name ? clean : Cp437NameToUtf8(clean);
    if (m.IsLinkOrDevice()) {
      entry.Error = "link or device refused";
    } else if (m.Encrypted()) {
      // This and the DataError test come before the data are touched, because DataOffset means
      // nothing while DataError is set.
      entry.Error = "password-protected, left out";
    } else if (!m.DataError.empty()) {
      entry.Error = m.DataError;
    } else if (AdmitEntrySize(reading, m.Size, entry.Error)) {
      const uint8_t* packed = data + m.DataOffset;
      size_t packedSize = size_t(m.CompressedSize);
      size_t expected = size_t(m.Size);
      bool decoded = false;
      if (m.Method == 0) {
        if (packedSize != expected) {
          entry.Error = "stored member whose sizes differ";
        } else {
          entry.Bytes.assign(packed, packed + packedSize);
          decoded = true;
        }
      } else if (m.Method == 8) {
        decoded = Inflate(packed, packedSize, expected, entry.Bytes, entry.Error);
      } else if (IsOldZipMethod(m.Method)) {
        decoded =
            DecodeOldZip(m.Method, m.Flags, packed, packedSize, expected, entry.Bytes, entry.Error);
      } else {
        otherNames.push_back(m.Name);
        // The entry is pushed at the end of this pass, so the current size is its future index.
        otherEntries.push_back(contents.Entries.size());
        otherCrcs.push_back(m.Crc);
        // Stands unless ReadNamedWithLibArchive finds the name, which clears it before reading the
        // data.
        entry.Error = "compression method " + std::to_string(m.Method) + " not supported";
      }
      if (decoded) {
        uint32_t crc = uint32_t(crc32(0L, entry.Bytes.data(), uInt(entry.Bytes.size())));
        if (crc != m.Crc) {
          entry.Error = "CRC wrong (stored " + Hex(m.Crc) + ", read " + Hex(crc) + "), left out";
        } else {
          CountEntry(reading, entry.Bytes.size());
        }
      }
      // A failed decoder or a wrong CRC can leave bytes behind; an entry with an error must not
      // carry them.
      if (!entry.Error.empty()) entry.Bytes.clear();
    }
    contents.Entries.push_back(std::move(entry));
  }
  if (!otherNames.empty()) {
    std::vector<ArchiveEntry*> taken;
    // Pointers are taken only now that Entries has stopped growing, as a reallocation would leave
    // them dangling.
    for (size_t i : otherEntries) taken.push_back(&contents.Entries[i]);
    ReadNamedWithLibArchive(data, size, reading, otherNames, taken);
  }
  return true;
}
