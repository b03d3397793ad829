// Archives of each kind written here (libarchive writes zip, 7z and tar with its compressions;
// LHA, RAR and ARJ members are laid out by hand, and ARJ's packing methods come from the arj
// program where it is installed) read back whole, and the bad ones: archive bombs,
// truncation, wrong CRCs, names that climb, control characters, over-long names, links,
// devices, passwords and archives nested past the limit.
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "archive/Archive.h"
#include "archive/EntryName.h"
#include "tests/support/Prerequisites.h"
#include "tests/support/RunLumivox.h"
#include "tests/support/TempDir.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A file as the writers below take it. The constructor's defaults let {"a.txt", "data"} stand for
// a regular file with no link. The LHA, RAR and ARJ writers use the name and the data alone, so
// types and links have an effect just in Write.
struct Member {
  Member(std::string name, std::string data, mode_t type = AE_IFREG, std::string link = "",
         bool hard = false)
      : Name(std::move(name)),
        Data(std::move(data)),
        Type(type),
        Link(std::move(link)),
        Hard(hard) {}
  std::string Name;
  std::string Data;
  mode_t Type;
  std::string Link;  // a symbolic or hard link's target
  // Chooses between the two kinds of link, and is read just when Link is not empty.
  bool Hard;
};

// The write callback libarchive calls with finished output. `out` is the pointer handed to
// archive_write_open, and returning the whole size tells libarchive that nothing is left to write
// again.
la_ssize_t Append(archive*, void* out, const void* data, size_t size) {
  auto* bytes = static_cast<Bytes*>(out);
  bytes->insert(bytes->end(), static_cast<const uint8_t*>(data),
                static_cast<const uint8_t*>(data) + size);
  return la_ssize_t(size);
}

// An archive of `format` ("zip", "7zip", "ustar", ...) and `filter` ("", "gzip", ...) through
// libarchive's writer, with its `options` and `passphrase`.
Bytes Write(const char* format, const char* filter, const std::vector<Member>& members,
            const char* options = nullptr, const char* passphrase = nullptr) {
  // Receives the archive through Append while libarchive runs, so it has to outlive the writer
  // `a`.
  Bytes out;
  archive* a = archive_write_new();
  // The format, filter, options and passphrase are set before archive_write_open, since libarchive
  // takes them while the writer is still new.
  EXPECT_EQ(archive_write_set_format_by_name(a, format), ARCHIVE_OK) << format;
  if (*filter) {
    EXPECT_EQ(archive_write_add_filter_by_name(a, filter), ARCHIVE_OK) << filter;
  }
  if (options) {
    EXPECT_EQ(archive_write_set_options(a, options), ARCHIVE_OK) << options;
  }
  if (passphrase) archive_write_set_passphrase(a, passphrase);
  // Without this libarchive pads the last block with zeros, and the length would no longer be the
  // archive's own. The truncation test counts its cuts from the end and relies on that.
  archive_write_set_bytes_in_last_block(a, 1);
  archive_write_open(a, &out, nullptr, Append, nullptr);
  for (const Member& m : members) {
    archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, m.Name.c_str());
    archive_entry_set_filetype(e, m.Type);
    archive_entry_set_perm(e, 0644);
    // A fixed time keeps the clock out of the archive's bytes.
    archive_entry_set_mtime(e, 800000000, 0);
    if (!m.Link.empty()) {
      if (m.Hard) {
        archive_entry_set_hardlink(e, m.Link.c_str());
      } else {
        archive_entry_set_symlink(e, m.Link.c_str());
      }
    }
    if (m.Type == AE_IFCHR) archive_entry_set_rdev(e, 0x0501);
    // The size goes in before the header because a tar states it ahead of the data. Links, folders
    // and devices carry no data and get none.
    if (m.Type == AE_IFREG && m.Link.empty()) archive_entry_set_size(e, la_int64_t(m.Data.size()));
    EXPECT_EQ(archive_write_header(a, e), ARCHIVE_OK) << m.Name << archive_error_string(a);
    if (!m.Data.empty()) archive_write_data(a, m.Data.data(), m.Data.size());
    archive_entry_free(e);
  }
  // Closing writes what comes after the last member, such as a zip's directory or a tar's closing
  // blocks, so `out` is complete only from here on.
  archive_write_close(a);
  archive_write_free(a);
  return out;
}

// Low byte first, as the LHA, RAR and ARJ headers want it: 0x1234 becomes 34 12. Bits above the
// sixteenth are dropped.
void Put16(Bytes& b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
// The low half goes first and so keeps the order little-endian: 0x21000000 becomes 00 00 00 21.
void Put32(Bytes& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
// The usual CRC-32 from zlib, started at 0, so an empty member gets 0.
uint32_t Crc32(const void* data, size_t size) {
  return uint32_t(crc32(0L, static_cast<const Bytef*>(data), uInt(size)));
}

// An LHA archive of stored (-lh0-) members with level-0 headers.
Bytes WriteLha(const std::vector<Member>& members) {
  // The header is gathered in `h` without its first two bytes, its size and its checksum, because
  // both are worked out from the bytes that follow them.
  Bytes out;
  for (const Member& m : members) {
    // Worked bit by bit from the low end. A single data byte 0x80 is shifted right seven times to
    // 1, and the eighth step drops that bit and leaves 0xA001.
    uint16_t crc = 0;  // CRC-16 of the data, reflected polynomial 0xA001
    for (unsigned char c : m.Data) {
      crc ^= c;
      for (int k = 0; k < 8; ++k) crc = uint16_t((crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1);
    }
    Bytes h;
    // Going through a std::string leaves out the terminating zero that a loop over the literal
    // itself would add.
    for (char c : std::string("-lh0-")) h.push_back(uint8_t(c));
    // Packed and unpacked size are the same number, as the member is stored.
    Put32(h, uint32_t(m.Data.size()));
    Put32(h, uint32_t(m.Data.size()));
    Put32(h, 0x21000000);  // DOS time and date
    h.push_back(0x20);     // attribute
    h.push_back(0);        // header level
    h.push_back(uint8_t(m.Name.size()));
    h.insert(h.end(), m.Name.begin(), m.Name.end());
    Put16(h, crc);
    uint8_t sum = 0;
    for (uint8_t c : h) sum = uint8_t(sum + c);
    // The size has one byte and counts 22 fixed bytes and the name: "one.txt" gives 29. A name
    // longer than 233 characters would overflow it.
    out.push_back(uint8_t(h.size()));
    out.push_back(sum);
    out.insert(out.end(), h.begin(), h.end());
    out.insert(out.end(), m.Data.begin(), m.Data.end());
  }
  // A zero where the next header's size would stand ends the archive.
  out.push_back(0);
  return out;
}

// A RAR (version 4) archive of stored members.
Bytes WriteRar(const std::vector<Member>& members) {
  Bytes out = {'R', 'a', 'r', '!', 0x1A, 0x07, 0x00};
  // Puts the low 16 bits of the body's CRC-32 in front of it. The size fields inside the bodies
  // count these two bytes as well: the block below has 11 bytes of body and says 13.
  auto block = [&](const Bytes& body) {  // body from the type byte on
    Put16(out, Crc32(body.data(), body.size()) & 0xFFFF);
    out.insert(out.end(), body.begin(), body.end());
  };
  block({0x73, 0, 0, 13, 0, 0, 0, 0, 0, 0, 0});
  for (const Member& m : members) {
    Bytes b = {0x74};
    Put16(b, 0x8000);
    // The header's size: 32 fixed bytes, the two of the CRC among them, and the name.
    // "FILE_ID.DIZ" gives 43. A field added to `b` has to be added to the 32.
    Put16(b, uint32_t(32 + m.Name.size()));
    Put32(b, uint32_t(m.Data.size()));
    Put32(b, uint32_t(m.Data.size()));
    b.push_back(0);  // MS-DOS
    Put32(b, Crc32(m.Data.data(), m.Data.size()));
    Put32(b, 0x21000000);
    b.push_back(20);    // version to extract
    b.push_back(0x30);  // stored
    Put16(b, uint32_t(m.Name.size()));
    Put32(b, 0x20);
    b.insert(b.end(), m.Name.begin(), m.Name.end());
    block(b);
    // The data follow the block and stay outside its header CRC; the member's own CRC, written
    // above, covers them.
    out.insert(out.end(), m.Data.begin(), m.Data.end());
  }
  block({0x7B, 0x00, 0x40, 7, 0});
  return out;
}

// An ARJ archive of stored members, laid out as ARJ's technical description gives it.
Bytes WriteArj(const std::vector<Member>& members) {
  Bytes out;
  // Writes one header and, for a member, its data. A null `m` makes the archive's own header, with
  // zero sizes and a fixed name, which has to come before the members.
  auto header = [&](uint8_t type, const Member* m) {
    // The leading 30 is the length of the fixed part, from this byte up to where the name begins.
    // Fields added or removed below would have to change it.
    Bytes b = {30, 11, 1, 0, 0, 0, type, 0};
    Put32(b, 0x21000000);  // DOS time and date
    uint32_t size = m ? uint32_t(m->Data.size()) : 0;
    Put32(b, size);
    Put32(b, size);
    Put32(b, m ? Crc32(m->Data.data(), m->Data.size()) : 0);
    Put16(b, 0);  // where the name's file part begins
    Put16(b, 0x20);
    b.push_back(0);
    b.push_back(0);
    std::string name = m ? m->Name : "PACK.ARJ";
    b.insert(b.end(), name.begin(), name.end());
    // Ends the name; the zero after it is the empty comment.
    b.push_back(0);
    b.push_back(0);  // no comment
    out.push_back(0x60);
    out.push_back(0xEA);
    // Counts `b` alone, without the two marker bytes, this field or the CRC after it: "one.txt"
    // gives 30 + 7 + 2 = 39.
    Put16(out, uint32_t(b.size()));
    out.insert(out.end(), b.begin(), b.end());
    Put32(out, Crc32(b.data(), b.size()));
    Put16(out, 0);  // no extended header
    if (m) out.insert(out.end(), m->Data.begin(), m->Data.end());
  };
  header(2, nullptr);
  for (const Member& m : members) header(0, &m);
  // The marker followed by a header size of zero ends the archive.
  out.push_back(0x60);
  out.push_back(0xEA);
  Put16(out, 0);
  return out;
}

// For archives that should be readable as a whole; errors of single entries are left to the
// caller. A failed reading marks the test as failed but still returns the contents, so the later
// checks run too.
ArchiveContents Read(const Bytes& bytes, const ArchiveLimits& limits = {}) {
  ArchiveContents contents;
  EXPECT_TRUE(ReadArchive(bytes.data(), bytes.size(), limits, contents)) << contents.Error;
  return contents;
}

// The result points into `contents`, so that must stay alive and unchanged while the pointer is
// used. Null means no entry has exactly this path.
const ArchiveEntry* Find(const ArchiveContents& contents, const std::string& path) {
  for (const ArchiveEntry& e : contents.Entries) {
    if (e.Path == path) return &e;
  }
  return nullptr;
}

// A null entry becomes a readable text, so a comparison fails with "(missing)" instead of crashing
// on the pointer.
std::string Text(const ArchiveEntry* e) {
  return e ? std::string(e->Bytes.begin(), e->Bytes.end()) : "(missing)";
}

// The order matters: tests pick members 0, 1 and 3 by index and leave out the folder at 2. The
// long run of x gives the compressors something to shrink, and the empty file covers a member with
// no data.
const std::vector<Member> kPack = {
    {"FILE_ID.DIZ", "the pack's description\r\n"},
    {"ART/LOGO.ANS", std::string("\x1b[1;31mlogo\x1b[0m\r\n") + std::string(3000, 'x')},
    {"ART/", "", AE_IFDIR},
    {"empty.txt", ""},
};

}  // namespace

TEST(ArchiveTest, EachKindReadsBackEveryMember) {
  struct Kind {
    const char* Label;
    Bytes Archive;
  };
  // The hand-laid formats get the three files without the folder, so the same checks hold for all
  // kinds.
  const Kind kinds[] = {
      {"zip deflated", Write("zip", "", kPack)},
      {"zip stored", Write("zip", "", kPack, "zip:compression=store")},
      {"7z", Write("7zip", "", kPack)},
      {"7z stored", Write("7zip", "", kPack, "7zip:compression=store")},
      {"7z bzip2", Write("7zip", "", kPack, "7zip:compression=bzip2")},
      {"tar", Write("ustar", "", kPack)},
      {"tar.gz", Write("ustar", "gzip", kPack)},
      {"tar.bz2", Write("pax", "bzip2", kPack)},
      {"tar.xz", Write("gnutar", "xz", kPack)},
      {"tar.Z", Write("ustar", "compress", kPack)},
      {"lha", WriteLha({kPack[0], kPack[1], kPack[3]})},
      {"rar", WriteRar({kPack[0], kPack[1], kPack[3]})},
      {"arj", WriteArj({kPack[0], kPack[1], kPack[3]})},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.Label);
    ArchiveContents contents = Read(kind.Archive);
    EXPECT_EQ(contents.Error, "");
    ASSERT_EQ(contents.Entries.size(), 3u);  // the folder is no entry
    for (const Member& m : {kPack[0], kPack[1], kPack[3]}) {
      const ArchiveEntry* e = Find(contents, m.Name);
      ASSERT_NE(e, nullptr) << m.Name;
      EXPECT_EQ(e->Error, "") << m.Name;
      EXPECT_EQ(Text(e), m.Data) << m.Name;
    }
  }
}

TEST(ArchiveTest, ASingleCompressedFileIsOneEntry) {
  // The raw format has no container around the data, just the gzip stream. The test checks the
  // entry's bytes and makes no claim about its path.
  ArchiveContents contents = Read(Write("raw", "gzip", {{"LOGO.ANS", "plain text"}}));
  ASSERT_EQ(contents.Entries.size(), 1u);
  EXPECT_EQ(Text(&contents.Entries[0]), "plain text");
}

TEST(ArchiveTest, BytesThatAreNoArchiveAreRefused) {
  const std::string text = "\x1b[0mjust an ANSI file, not an archive\r\n";
  ArchiveContents contents;
  EXPECT_FALSE(ReadArchive(reinterpret_cast<const uint8_t*>(text.data()), text.size(),
                           ArchiveLimits{}, contents));
  // A refusal has to come with a reason, and the quick look below has to agree with the full
  // reading.
  EXPECT_NE(contents.Error, "");
  EXPECT_FALSE(LooksLikeArchive(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

// Bombs: an entry or the whole over its limit is refused before or while it is decoded, even
// when the zip's directory understates the size.
TEST(ArchiveTest, EntriesOverTheLimitsAreRefused) {
  // In numbers: 1048576 bytes for an entry and 1572864 for the whole. The bomb has 2097152 and
  // breaks the first limit. "a" has 819200 and fits, leaving 753664, which is too little for "b".
  // The reading stops there, so "c" is not reached although it is small.
  ArchiveLimits limits;
  limits.MaxEntryBytes = 1 << 20;
  limits.MaxTotalBytes = 3 << 19;
  const std::string big(2 << 20, '\0'), part(800 << 10, 'a');
  for (const char* format : {"zip", "7zip", "ustar"}) {
    SCOPED_TRACE(format);
    ArchiveContents unlimited =
        Read(Write(format, "", {{"bomb.bin", big}, {"a", part}, {"b", part}, {"c", "small"}}));
    // The control: under the default limits the same members read without errors, so the errors
    // below come from the limits.
    for (const ArchiveEntry& e : unlimited.Entries) EXPECT_EQ(e.Error, "") << e.Path;
    ArchiveContents contents = Read(
        Write(format, "", {{"bomb.bin", big}, {"a", part}, {"b", part}, {"c", "small"}}), limits);
    // The entry over its own limit is left out and the reading goes on; the one that does not
    // fit in what is left of the whole stops it, with one line for the rest.
    ASSERT_EQ(contents.Entries.size(), 2u);
    EXPECT_NE(contents.Entries[0].Error.find("over the limit"), std::string::npos);
    // Capacity rather than size, to show that the refused entry holds no buffer at all.
    EXPECT_EQ(contents.Entries[0].Bytes.capacity(), 0u);
    EXPECT_EQ(contents.Entries[1].Error, "");
    EXPECT_NE(
        contents.Error.find("not read, over the limit of 1572864 bytes unpacked for the whole"),
        std::string::npos);
  }

  // A zip that says its member holds 10 bytes where the deflated data hold 2 MiB.
  Bytes zip = Write("zip", "", {{"bomb.bin", big}});
  // Finds the member's record in the zip's directory by its signature. The unpacked size is the
  // four bytes from offset 24, low byte first, so 10, 0, 0, 0 says 10. The writes reach past the
  // four bytes the loop checks, but a directory record has at least 46.
  for (size_t at = 0; at + 4 <= zip.size(); ++at) {
    if (std::memcmp(zip.data() + at, "PK\1\2", 4) == 0) zip[at + 24] = 10, zip[at + 25] = 0;
    if (std::memcmp(zip.data() + at, "PK\1\2", 4) == 0) zip[at + 26] = zip[at + 27] = 0;
  }
  ArchiveContents lying = Read(zip, limits);
  ASSERT_EQ(lying.Entries.size(), 1u);
  EXPECT_NE(lying.Entries[0].Error, "");
  // Whatever was unpacked before the lie showed may not exceed the size the directory states.
  EXPECT_LE(lying.Entries[0].Bytes.size(), 10u);
}

TEST(ArchiveTest, AWrongCrcLeavesOnlyThatEntryOut) {
  std::vector<Member> members = {
      {"one.txt", "first entry"}, {"two.txt", "second entry"}, {"three.txt", "third entry"}};
  struct Case {
    const char* Label;
    Bytes Archive;
  };
  // The cases are taken by value because the loop damages the archive. The members are stored
  // unpacked, so their text can be found in the archive's bytes and changed without touching a
  // header.
  for (Case c : {Case{"zip", Write("zip", "", members, "zip:compression=store")},
                 Case{"lha", WriteLha(members)}, Case{"arj", WriteArj(members)}}) {
    SCOPED_TRACE(c.Label);
    auto at = std::search(c.Archive.begin(), c.Archive.end(), members[1].Data.begin(),
                          members[1].Data.end());
    // Has to stop the test here, since the next line writes through the iterator.
    ASSERT_NE(at, c.Archive.end());
    *at ^= 0x20;  // "Second entry"
    ArchiveContents contents = Read(c.Archive);
    const ArchiveEntry* two = Find(contents, "two.txt");
    ASSERT_NE(two, nullptr);
    EXPECT_NE(two->Error, "");
    // The bytes that failed the check are not handed out, and the entries before and after the
    // damaged one still read whole.
    EXPECT_TRUE(two->Bytes.empty());
    EXPECT_EQ(Text(Find(contents, "one.txt")), "first entry");
    EXPECT_EQ(Text(Find(contents, "three.txt")), "third entry");
  }
}

TEST(ArchiveTest, ATruncatedArchiveKeepsWhatCameBeforeTheCut) {
  std::vector<Member> members = {{"one.txt", std::string(5000, '1')},
                                 {"two.txt", std::string(5000, '2')}};
  for (const char* format : {"zip", "7zip", "ustar"}) {
    SCOPED_TRACE(format);
    Bytes archive = Write(format, "", members, nullptr);
    // Cuts in the middle, near the end and after the first 40 bytes. In a zip, 30 bytes off the
    // end remove the 22-byte end record and part of the directory; in a tar they fall in the
    // closing zeros and take no data.
    for (size_t keep : {archive.size() / 2, archive.size() - 30, size_t(40)}) {
      Bytes cut(archive.begin(), archive.begin() + long(keep));
      ArchiveContents contents;
      // The result is ignored because a cut archive may be refused or read in part, and both are
      // acceptable here.
      ReadArchive(cut.data(), cut.size(), ArchiveLimits{}, contents);  // never a crash
      // Either the cut is reported or it took nothing (a tar's closing blocks).
      bool damaged = !contents.Error.empty() || contents.Entries.size() < 2;
      bool complete = contents.Entries.size() == 2;
      for (const ArchiveEntry& e : contents.Entries) {
        damaged = damaged || !e.Error.empty();
        complete = complete && e.Error.empty();
        // An entry without an error has to be whole; a short one must say so.
        if (e.Error.empty()) {
          EXPECT_EQ(e.Bytes.size(), 5000u) << e.Path;
        }
      }
      EXPECT_TRUE(damaged || complete) << "cut at " << keep;
    }
  }
}

TEST(ArchiveTest, UnsafeNamesLinksAndDevicesAreRefused) {
  std::vector<Member> members = {
      {"../evil.txt", "x"},
      {"art/../../evil.txt", "x"},
      {"/etc/evil", "x"},
      {"link", "", AE_IFLNK, "/etc/passwd"},
      {"hard", "", AE_IFREG, "good.txt", true},
      {"device", "", AE_IFCHR},
      {"pipe", "", AE_IFIFO},
      {std::string(300, 'n') + ".txt", "x"},
      {"good.txt", "kept"},
  };
  // The pax format can hold links, devices and the 304-character name. The good file comes last,
  // so finding it shows that the reading went on past the refused ones.
  ArchiveContents contents = Read(Write("pax", "", members));
  // Refused members still appear as entries, with an error and no bytes.
  ASSERT_EQ(contents.Entries.size(), members.size());
  for (const ArchiveEntry& e : contents.Entries) {
    if (e.Path == "good.txt") {
      EXPECT_EQ(Text(&e), "kept");
    } else {
      EXPECT_NE(e.Error, "") << e.Path;
      EXPECT_TRUE(e.Bytes.empty()) << e.Path;
    }
  }
  // The same names in a zip, read by its own directory.
  ArchiveContents zip = Read(
      Write("zip", "", {members[0], members[1], members[2], members[3], members[7], members[8]}));
  ASSERT_EQ(zip.Entries.size(), 6u);
  for (const ArchiveEntry& e : zip.Entries) {
    // An error is missing exactly where the path is the good one, so this checks both directions
    // at once.
    EXPECT_EQ(e.Error.empty(), e.Path == "good.txt") << e.Path << ": " << e.Error;
  }
}

TEST(ArchiveTest, NamesAreCleanedOrRefused) {
  struct Case {
    std::string Stored, Clean;  // Clean empty: refused
  };
  // Backslashes count as separators, so "a\..\..\b" goes into a, back out and then above the root,
  // and is refused. Two dots matter only as a whole part of the path: "a..b/..c" stays as it is.
  // Control bytes turn into one underscore each, and 255 characters is the longest name kept.
  const Case cases[] = {
      {"ART\\LOGO.ANS", "ART/LOGO.ANS"},
      {"./a//b/./c.txt", "a/b/c.txt"},
      {"bad\x01na\x1bme\x7f.ans", "bad_na_me_.ans"},
      {"a..b/..c", "a..b/..c"},
      {"..", ""},
      {"a\\..\\..\\b", ""},
      {"C:\\DOS\\EVIL.COM", ""},
      {"\\abs", ""},
      {"", ""},
      {"/", ""},
      {std::string(255, 'a'), std::string(255, 'a')},
      {std::string(256, 'a'), ""},
  };
  for (const Case& c : cases) {
    std::string clean, reason, note;
    bool ok = CleanEntryName(c.Stored, clean, reason, note);
    EXPECT_EQ(ok, !c.Clean.empty()) << c.Stored << ": " << reason;
    if (ok) {
      EXPECT_EQ(clean, c.Clean);
      // A note appears exactly when cleaning changed the name, so "./a//b/./c.txt" has one and
      // "a..b/..c" has none.
      EXPECT_EQ(note.empty(), c.Stored == c.Clean) << c.Stored;
    }
  }
}

TEST(ArchiveTest, PasswordProtectedEntriesAreReported) {
  std::vector<Member> members = {{"secret.ans", "hidden art"}, {"open.txt", "plain"}};
  for (const char* method : {"zipcrypt", "aes256"}) {
    SCOPED_TRACE(method);
    // The option string is a temporary, but it lives until Write returns. The first round passes
    // "zip:encryption=zipcrypt".
    Bytes secret =
        Write("zip", "", {members[0]}, (std::string("zip:encryption=") + method).c_str(), "pw");
    Bytes open = Write("zip", "", {members[1]});
    // One archive holding both: the locked one inside the open one.
    ArchiveContents contents = Read(
        Write("zip", "", {{"locked.zip", std::string(secret.begin(), secret.end())}, members[1]}));
    // An inner archive's entries are named under the archive itself, with a slash between.
    const ArchiveEntry* e = Find(contents, "locked.zip/secret.ans");
    ASSERT_NE(e, nullptr);
    EXPECT_NE(e->Error.find("password"), std::string::npos) << e->Error;
    EXPECT_EQ(Text(Find(contents, "open.txt")), "plain");
  }
}

TEST(ArchiveTest, InnerArchivesOpenToTheDepthLimit) {
  // Built from the inside out, since each archive has to be finished before it can be a member of
  // the next.
  Bytes inner = Write("7zip", "", {{"deep.txt", "three down"}});
  Bytes middle = Write("ustar", "gzip", {{"third.7z", std::string(inner.begin(), inner.end())}});
  Bytes outer = Write(
      "zip", "", {{"second.tgz", std::string(middle.begin(), middle.end())}, {"top.txt", "top"}});
  ArchiveContents all = Read(outer);
  EXPECT_EQ(Text(Find(all, "second.tgz/third.7z/deep.txt")), "three down");
  EXPECT_EQ(Text(Find(all, "top.txt")), "top");

  // The zip is the first level and the tgz the second, its gzip and tar counting as one. The 7z
  // would be the third, so it stays a plain file with its bytes unchanged and a note that says so.
  ArchiveLimits two;
  two.MaxDepth = 2;
  ArchiveContents limited = Read(outer, two);
  const ArchiveEntry* kept = Find(limited, "second.tgz/third.7z");
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->Bytes, inner);
  EXPECT_NE(kept->Note, "");
}

TEST(ArchiveTest, DosNamesAreCodePage437) {
  // A zip whose stored name has the byte 0x82 (é in code page 437) and no UTF-8 flag.
  Bytes zip = Write("zip", "", {{"caf\x82.txt", "x"}});
  // The flags take two bytes, at offset 8 of a directory record and 6 of a member's own header.
  // The UTF-8 flag is 0x0800, hence bit 0x08 of the higher byte, at 9 and 7. Both copies are
  // cleared so that they agree.
  for (size_t at = 0; at + 10 <= zip.size(); ++at) {  // clear the UTF-8 flags
    if (std::memcmp(zip.data() + at, "PK\1\2", 4) == 0) zip[at + 9] &= ~0x08;
    if (std::memcmp(zip.data() + at, "PK\3\4", 4) == 0) zip[at + 7] &= ~0x08;
  }
  ArchiveContents contents = Read(zip);
  ASSERT_EQ(contents.Entries.size(), 1u);
  // The same letter in UTF-8, two bytes in place of the one.
  EXPECT_EQ(contents.Entries[0].Path, "caf\xC3\xA9.txt");
}

// Archives made by the arj program in each of its methods read back byte for byte.
TEST(ArchiveTest, ArjArchivesOfEveryMethodReadBack) {
  if (std::system("command -v arj >/dev/null 2>&1") != 0) SKIP_WITHOUT("arj is not installed");
  TempDir dir;
  std::string text;
  // Lines that are alike but not equal, so there is much to pack: the number runs 0, 919, 838 and
  // the colour goes round eight values.
  for (int i = 0; text.size() < 60000; ++i) {
    char line[80];
    std::snprintf(line, sizeof line,
                  "line %d of \x1b[1;3%dmcoloured\x1b[0m text \xB0\xB1\xB2\xDB\r\n",
                  i * 7919 % 1000, i % 8);
    text += line;
  }
  std::string noise;
  // A fixed pseudo-random sequence, the same on each run, that hardly packs. The unsigned product
  // wraps at 32 bits by definition, and the byte comes from the high bits because the low bits of
  // such a generator repeat after a short period.
  for (uint32_t x = 1; noise.size() < 20000;) {
    x = x * 1103515245 + 12345;
    noise += char(x >> 23);
  }
  const std::map<std::string, std::string> files = {
      {"ART.ANS", text}, {"NOISE.BIN", noise}, {"ONE.TXT", "1"}, {"EMPTY.TXT", ""}};
  for (const auto& [name, data] : files) WriteFileBytes(dir / name, data);
  for (int method = 0; method <= 4; ++method) {
    SCOPED_TRACE("method " + std::to_string(method));
    char name[16], command[256];
    std::snprintf(name, sizeof name, "m%d.arj", method);
    std::string archive = dir / name;
    // Changing into the folder first lets arj store bare names, which the checks below look up in
    // `files`.
    std::snprintf(command, sizeof command,
                  "cd '%s' && arj a -m%d -y %s ART.ANS NOISE.BIN ONE.TXT EMPTY.TXT >/dev/null",
                  dir.Path.c_str(), method, name);
    ASSERT_EQ(std::system(command), 0);
    ArchiveContents contents;
    ASSERT_TRUE(ReadArchiveFile(archive, ArchiveLimits{}, contents)) << contents.Error;
    EXPECT_EQ(contents.Kind, "ARJ");
    EXPECT_EQ(contents.Error, "");
    ASSERT_EQ(contents.Entries.size(), files.size());
    for (const ArchiveEntry& e : contents.Entries) {
      EXPECT_EQ(e.Error, "") << e.Path;
      // Stops before files.at, which would throw for an unknown name.
      ASSERT_TRUE(files.count(e.Path)) << e.Path;
      // Compared inside EXPECT_TRUE so that a mismatch does not print tens of thousands of bytes.
      EXPECT_TRUE(Text(&e) == files.at(e.Path)) << e.Path;
    }
  }
}

// A zip's members of methods its own reader leaves to libarchive (bzip2 and LZMA, written by
// another zip writer into these bytes) are read through libarchive beside a deflated one.
TEST(ArchiveTest, ZipMembersOfOtherMethodsAreReadThroughLibArchive) {
  static const char kZip[] =
      "\x50\x4b\x03\x04\x2e\x00\x00\x00\x0c\x00\x00\x00\x21\x00\xfa\x77\x0b\xbb\x44\x00\x00\x00"
      "\x39\x00\x00\x00\x09\x00\x00\x00\x42\x5a\x49\x50\x32\x2e\x54\x58\x54\x42\x5a\x68\x39\x31"
      "\x41\x59\x26\x53\x59\xfb\xbf\xbf\x8d\x00\x00\x17\xd9\x80\x00\x12\x40\x00\x10\x00\x3e\x68"
      "\x44\x90\x20\x00\x22\xbf\xd5\x42\x07\xa8\xd3\xc8\x53\x00\x04\xd2\xec\xa1\xe3\x56\x74\xed"
      "\xeb\x4f\xd4\xa4\xa9\x2b\xa1\x4d\x8b\xb9\x22\x9c\x28\x48\x7d\xdf\xdf\xc6\x80\x50\x4b\x03"
      "\x04\x3f\x00\x02\x00\x0e\x00\x00\x00\x21\x00\xec\xcb\xbe\x42\x29\x00\x00\x00\x36\x00\x00"
      "\x00\x08\x00\x00\x00\x4c\x5a\x4d\x41\x2e\x54\x58\x54\x09\x04\x05\x00\x5d\x00\x00\x80\x00"
      "\x00\x38\x18\x48\x99\xcd\x5c\x1c\x25\x4c\xde\x39\xaa\x55\x8d\x68\xc3\x80\x35\x52\xaa\xf5"
      "\x9d\x60\xb9\x8b\xff\xff\x99\x66\x00\x00\x50\x4b\x03\x04\x14\x00\x00\x00\x08\x00\x00\x00"
      "\x21\x00\x54\xee\x47\xae\x0c\x00\x00\x00\x0a\x00\x00\x00\x0b\x00\x00\x00\x44\x45\x46\x4c"
      "\x41\x54\x45\x2e\x54\x58\x54\x4b\x49\x4d\xcb\x49\x2c\x49\x4d\xe1\xe5\x02\x00\x50\x4b\x01"
      "\x02\x2e\x03\x2e\x00\x00\x00\x0c\x00\x00\x00\x21\x00\xfa\x77\x0b\xbb\x44\x00\x00\x00\x39"
      "\x00\x00\x00\x09\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x80\x01\x00\x00\x00\x00\x42"
      "\x5a\x49\x50\x32\x2e\x54\x58\x54\x50\x4b\x01\x02\x3f\x03\x3f\x00\x02\x00\x0e\x00\x00\x00"
      "\x21\x00\xec\xcb\xbe\x42\x29\x00\x00\x00\x36\x00\x00\x00\x08\x00\x00\x00\x00\x00\x00\x00"
      "\x00\x00\x00\x00\x80\x01\x6b\x00\x00\x00\x4c\x5a\x4d\x41\x2e\x54\x58\x54\x50\x4b\x01\x02"
      "\x14\x03\x14\x00\x00\x00\x08\x00\x00\x00\x21\x00\x54\xee\x47\xae\x0c\x00\x00\x00\x0a\x00"
      "\x00\x00\x0b\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x80\x01\xba\x00\x00\x00\x44\x45"
      "\x46\x4c\x41\x54\x45\x2e\x54\x58\x54\x50\x4b\x05\x06\x00\x00\x00\x00\x03\x00\x03\x00\xa6"
      "\x00\x00\x00\xef\x00\x00\x00\x00\x00";
  // The literal's terminating zero is not part of the zip, hence the minus one. The length has to
  // come from sizeof, as the bytes contain zeros.
  Bytes zip(kZip, kZip + sizeof kZip - 1);
  ArchiveContents contents = Read(zip);
  std::string bzip2, lzma;
  // Both texts are one line three times over, so the packed members have some repetition to
  // restore.
  for (int i = 0; i < 3; ++i) bzip2 += "packed with bzip2\r\n", lzma += "packed with lzma\r\n";
  EXPECT_EQ(Text(Find(contents, "BZIP2.TXT")), bzip2);
  EXPECT_EQ(Text(Find(contents, "LZMA.TXT")), lzma);
  EXPECT_EQ(Text(Find(contents, "DEFLATE.TXT")), "deflated\r\n");
}
