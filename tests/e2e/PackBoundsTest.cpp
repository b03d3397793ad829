// Hostile archives of a few kilobytes, built here, each packed by the real lumivox-pack under a
// memory limit well below what they claim: members that state 60 MB and hold four bytes of
// garbage (zip, ARJ, the same in zips inside a zip), members that decode to 60 MB each under a
// wrong CRC (what failed counts toward the whole; by the zip reader and by libarchive), central
// records that all point at one damaged member, text that could read as one entry a line (it
// is one piece), and a zip64 zip of an old method. Each ends with its exit code, a short
// listing that says what stopped it, and a destination that holds the collection or nothing.
#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/RunLumivox.h"

namespace fs = std::filesystem;

namespace {

// Far below what the inputs claim (gigabytes), far above what the pack needs within its caps.
constexpr rlim_t kMemoryLimit = rlim_t(1) << 30;
constexpr uint32_t kClaimed = 60u << 20;

void Put16(std::string& s, uint32_t v) {
  s += char(v & 0xFF);
  s += char((v >> 8) & 0xFF);
}
void Put32(std::string& s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}
void Put64(std::string& s, uint64_t v) {
  Put32(s, uint32_t(v));
  Put32(s, uint32_t(v >> 32));
}
uint32_t Crc(const std::string& s) {
  return uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(s.data()), uInt(s.size())));
}

struct ZipMember {
  std::string Name;
  int Method = 0;
  std::string Packed;  // the data as stored
  uint32_t Size = 0;   // the size stated
  uint32_t Crc = 0;
};

// What a local header and a central record share: the version needed, flags, method, time,
// CRC, sizes and the name's length.
void PutHeaderFields(std::string& s, const ZipMember& m, size_t nameLength) {
  Put16(s, 20);
  Put16(s, 0);
  Put16(s, uint16_t(m.Method));
  Put32(s, 0);
  Put32(s, m.Crc);
  Put32(s, uint32_t(m.Packed.size()));
  Put32(s, m.Size);
  Put16(s, uint16_t(nameLength));
}

// A zip of the members as given. `records` central records are written, the i-th for member
// i % members (so that many can point at one); `zip64` writes the zip64 end record and its
// locator, the 32-bit fields saying so, and each record's offset in a zip64 extra field.
std::string Zip(const std::vector<ZipMember>& members, size_t records = 0, bool zip64 = false) {
  std::string out, directory;
  std::vector<uint32_t> offsets;
  for (const ZipMember& m : members) {
    offsets.push_back(uint32_t(out.size()));
    Put32(out, 0x04034b50);
    PutHeaderFields(out, m, m.Name.size());
    Put16(out, 0);
    out += m.Name + m.Packed;
  }
  if (records == 0) records = members.size();
  for (size_t i = 0; i < records; ++i) {
    const ZipMember& m = members[i % members.size()];
    std::string name = records == members.size() ? m.Name : std::to_string(i) + "-" + m.Name;
    std::string extra;
    if (zip64) {
      Put16(extra, 1);
      Put16(extra, 8);
      Put64(extra, offsets[i % members.size()]);
    }
    Put32(directory, 0x02014b50);
    Put16(directory, 20);
    PutHeaderFields(directory, m, name.size());
    Put16(directory, uint16_t(extra.size()));
    Put16(directory, 0);
    Put32(directory, 0);
    Put32(directory, 0);
    Put32(directory, zip64 ? 0xFFFFFFFF : offsets[i % members.size()]);
    directory += name + extra;
  }
  uint64_t start = out.size();
  out += directory;
  if (zip64) {
    uint64_t end64 = out.size();
    Put32(out, 0x06064b50);
    Put64(out, 44);
    Put16(out, 45);
    Put16(out, 45);
    Put32(out, 0);
    Put32(out, 0);
    Put64(out, records);
    Put64(out, records);
    Put64(out, directory.size());
    Put64(out, start);
    Put32(out, 0x07064b50);
    Put32(out, 0);
    Put64(out, end64);
    Put32(out, 1);
  }
  Put32(out, 0x06054b50);
  Put32(out, 0);
  Put16(out, zip64 ? 0xFFFF : uint16_t(records));
  Put16(out, zip64 ? 0xFFFF : uint16_t(records));
  Put32(out, zip64 ? 0xFFFFFFFF : uint32_t(directory.size()));
  Put32(out, zip64 ? 0xFFFFFFFF : uint32_t(start));
  Put16(out, 0);
  return out;
}

// Members that state 60 MB deflated and hold four bytes that are no deflate stream.
std::vector<ZipMember> Garbage(int count) {
  std::vector<ZipMember> members;
  for (int i = 0; i < count; ++i) {
    members.push_back({"PIECE" + std::to_string(i) + ".ANS", 8, "\xDE\xAD\xBE\xEF", kClaimed, 0});
  }
  return members;
}

// Members that each inflate to 60 MB of zeros (a stream of about 60 KB, shared) under a CRC that
// is wrong.
std::vector<ZipMember> WrongCrcs(int count) {
  std::string zeros(kClaimed, '\0'), packed(compressBound(uLong(zeros.size())), '\0');
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
  z.next_in = reinterpret_cast<Bytef*>(zeros.data());
  z.avail_in = uInt(zeros.size());
  z.next_out = reinterpret_cast<Bytef*>(packed.data());
  z.avail_out = uInt(packed.size());
  deflate(&z, Z_FINISH);
  packed.resize(z.total_out);
  deflateEnd(&z);
  std::vector<ZipMember> members;
  for (int i = 0; i < count; ++i) {
    members.push_back({"PIECE" + std::to_string(i) + ".ANS", 8, packed, kClaimed, 0x12345678});
  }
  return members;
}

// An ARJ header: the basic header (as `fields` gives its first 30 bytes), its name, CRC and no
// extended header.
std::string ArjHeader(std::string fields, const std::string& name) {
  std::string basic = fields + name + '\0' + '\0';
  std::string out = "\x60\xEA";
  Put16(out, uint32_t(basic.size()));
  out += basic;
  Put32(out, Crc(basic));
  Put16(out, 0);
  return out;
}
std::string ArjFields(int method, int type, uint32_t packed, uint32_t size) {
  std::string f;
  f += char(30), f += char(11), f += char(1), f += char(0), f += char(0);
  f += char(method), f += char(type), f += char(0);
  Put32(f, 0);
  Put32(f, packed);
  Put32(f, size);
  Put32(f, 0);
  Put16(f, 0);
  Put16(f, 0);
  Put16(f, 0);
  return f;
}

// An ARJ archive of members that state 60 MB packed by method 1 and hold four garbage bytes.
std::string ArjGarbage(int count) {
  std::string out = ArjHeader(ArjFields(0, 2, 0, 0), "PACK.ARJ");
  for (int i = 0; i < count; ++i) {
    out += ArjHeader(ArjFields(1, 0, 4, kClaimed), "PIECE" + std::to_string(i) + ".ANS");
    out += "\xDE\xAD\xBE\xEF";
  }
  return out + "\x60\xEA" + std::string(2, '\0');
}

la_ssize_t Append(archive*, void* out, const void* data, size_t size) {
  static_cast<std::string*>(out)->append(static_cast<const char*>(data), size);
  return la_ssize_t(size);
}

// Bytes xz-compressed as a single file (no archive inside), by libarchive's writer.
std::string Xz(const std::string& text) {
  std::string out;
  archive* a = archive_write_new();
  archive_write_set_format_raw(a);
  archive_write_add_filter_xz(a);
  archive_write_set_bytes_in_last_block(a, 1);
  archive_write_open(a, &out, nullptr, Append, nullptr);
  archive_entry* e = archive_entry_new();
  archive_entry_set_pathname(e, "data");
  archive_entry_set_filetype(e, AE_IFREG);
  archive_write_header(a, e);
  archive_write_data(a, text.data(), text.size());
  archive_entry_free(e);
  archive_write_close(a);
  archive_write_free(a);
  return out;
}

// One text line said again and again: libarchive's mtree reader took it for an entry a line.
std::string RepeatedLineXz(size_t bytes) {
  const std::string line = "hello\n";
  std::string text;
  while (text.size() < bytes) text += line;
  return Xz(text);
}

// Zip members of method 95 (xz, which libarchive reads for the zip reader) that each decode to
// 60 MB of zeros under a wrong CRC.
std::vector<ZipMember> XzWrongCrcs(int count) {
  std::string packed = Xz(std::string(kClaimed, '\0'));
  std::vector<ZipMember> members;
  for (int i = 0; i < count; ++i) {
    members.push_back({"PIECE" + std::to_string(i) + ".ANS", 95, packed, kClaimed, 0x12345678});
  }
  return members;
}

// A shrunk member (method 1) of the old zip decoders' hand-written stream, "ABABABACA".
ZipMember ShrunkMember() {
  std::ifstream in(std::string(LUMIVOX_SOURCE_DIR) + "/tests/fuzz/seeds/oldzip/shrink-steps",
                   std::ios::binary);
  std::string seed((std::istreambuf_iterator<char>(in)), {});
  EXPECT_GT(seed.size(), 3u);
  std::string text = "ABABABACA";
  return {"SHRUNK.TXT", 1, seed.substr(3), uint32_t(text.size()), Crc(text)};
}

struct PackRun {
  int ExitCode = -1;  // -1 when it did not exit (a signal, an abort on std::bad_alloc)
  std::string Output;
};

// lumivox-pack SOURCE DEST under the memory limit, its output (both streams) in a file.
PackRun PackUnderLimit(const fs::path& source, const fs::path& dest, const fs::path& log) {
  std::string tool = std::string(LUMIVOX_BUILD_DIR) + "/lumivox-pack";
#if defined(__SANITIZE_ADDRESS__)
  // AddressSanitizer reserves terabytes of shadow at start and cannot run under an address space
  // limit: its own resident-memory limit stands in, with room for its shadow, redzones and
  // quarantine. It is set around the fork, so that the child inherits it and the test's other
  // runs do not.
  const char* const options = getenv("ASAN_OPTIONS");
  const bool given = options != nullptr;
  const std::string before = given ? options : "";
  setenv("ASAN_OPTIONS",
         (before + (given ? ":" : "") +
          "hard_rss_limit_mb=" + std::to_string((kMemoryLimit >> 20) * 3 + 512))
             .c_str(),
         1);
#endif
  pid_t child = fork();
  if (child == 0) {
    int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 1);
    dup2(fd, 2);
#if !defined(__SANITIZE_ADDRESS__)
    rlimit limit{kMemoryLimit, kMemoryLimit};
    setrlimit(RLIMIT_AS, &limit);
#endif
    execl(tool.c_str(), tool.c_str(), source.c_str(), dest.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
#if defined(__SANITIZE_ADDRESS__)
  if (given) {
    setenv("ASAN_OPTIONS", before.c_str(), 1);
  } else {
    unsetenv("ASAN_OPTIONS");
  }
#endif
  PackRun run;
  int status = 0;
  if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) {
    run.ExitCode = WEXITSTATUS(status);
  }
  run.Output = ReadFileBytes(log.string());
  return run;
}

}  // namespace

TEST(PackBounds, HostileArchivesStayWithinTheCaps) {
  struct Case {
    const char* Label;
    const char* FileName;
    std::function<std::string()> Build;
    int ExitCode;
    const char* Said;  // in the listing
    bool Written;      // a collection in DEST; else DEST is not there
  };
  const Case cases[] = {
      {"zip members that claim 60 MB and hold garbage", "pack.zip",
       [] { return Zip(Garbage(100)); }, 1, "deflated data of 4 bytes cannot hold the stated",
       false},
      {"zip members that inflate to 60 MB each under a wrong CRC", "pack.zip",
       [] { return Zip(WrongCrcs(100)); }, 1,
       "the rest of the archive: not read, over the limit of 268435456 bytes unpacked", false},
      {"zip members read by libarchive that decode to 60 MB each under a wrong CRC", "pack.zip",
       [] { return Zip(XzWrongCrcs(100)); }, 1,
       "the rest of the archive: not read, over the limit of 268435456 bytes unpacked", false},
      {"central records that all point at one damaged member", "pack.zip",
       [] { return Zip(Garbage(1), 25000); }, 1,
       "the rest of the archive: not read, over the limit of 20000 entries", false},
      {"zips inside a zip of such members", "pack.zip",
       [] {
         std::vector<ZipMember> inner;
         std::string one = Zip(Garbage(20));
         for (int i = 0; i < 40; ++i) {
           inner.push_back(
               {"INNER" + std::to_string(i) + ".ZIP", 0, one, uint32_t(one.size()), Crc(one)});
         }
         return Zip(inner);
       },
       1, "deflated data of 4 bytes cannot hold the stated", false},
      {"ARJ members that claim 60 MB and hold garbage", "pack.arj", [] { return ArjGarbage(100); },
       1, "ARJ", false},
      {"xz of one text line said again and again", "pack.xz",
       [] { return RepeatedLineXz(size_t(40) << 20); }, 0, "1 piece converted", true},
      {"a zip64 zip of a shrunk member", "pack.zip", [] { return Zip({ShrunkMember()}, 0, true); },
       0, "SHRUNK.TXT", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    TempDir root;
    const fs::path source = fs::path(root.Path) / c.FileName,
                   dest = fs::path(root.Path) / "collection";
    const fs::path logs = fs::path(root.Path) / "logs";
    fs::create_directory(logs);
    WriteFileBytes(source.string(), c.Build());
    PackRun run = PackUnderLimit(source, dest, logs / "output");
    EXPECT_EQ(run.ExitCode, c.ExitCode) << run.Output.substr(0, 2000);
    EXPECT_NE(run.Output.find(c.Said), std::string::npos) << run.Output.substr(0, 2000);
    // The listing names each entry kept at most once, whatever the archive claims beyond the
    // caps: never a line per entry past them.
    EXPECT_LT(run.Output.size(), size_t(4) << 20);
    EXPECT_EQ(fs::exists(dest), c.Written);
    if (c.Written) {
      EXPECT_TRUE(fs::exists(dest / "Vok.VKM")) << run.Output;
    }
    // Nothing else beside the source, the logs and the collection: no staging left behind.
    for (const fs::directory_entry& e : fs::directory_iterator(fs::path(root.Path))) {
      EXPECT_TRUE(e.path() == source || e.path() == dest || e.path() == logs) << e.path();
    }
  }
}

// An archive of thousands of refused entries of two kinds (sizes over the limit for one entry,
// each its own; garbage that cannot hold what it states) and one piece: a few of each kind are
// listed, one line a kind says how many more and why, and the piece is packed.
TEST(PackBounds, ThousandsOfRefusalsAreAFewLinesAKind) {
  std::vector<ZipMember> members;
  for (int i = 0; i < 3000; ++i) {
    members.push_back({"HUGE" + std::to_string(i) + ".ANS", 0, "", (80u << 20) + uint32_t(i), 0});
  }
  std::vector<ZipMember> garbage = Garbage(2000);
  members.insert(members.end(), garbage.begin(), garbage.end());
  const std::string art = "a piece among the refused\r\n";
  members.push_back({"GOOD.ANS", 0, art, uint32_t(art.size()), Crc(art)});
  TempDir root;
  const fs::path source = fs::path(root.Path) / "pack.zip",
                 dest = fs::path(root.Path) / "collection";
  WriteFileBytes(source.string(), Zip(members));
  PackRun run = PackUnderLimit(source, dest, fs::path(root.Path) / "output");
  EXPECT_EQ(run.ExitCode, 0) << run.Output.substr(0, 4000);
  EXPECT_TRUE(fs::exists(dest / "Vok.VKM")) << run.Output.substr(0, 4000);
  auto count = [&](const std::string& part) {
    size_t n = 0;
    for (size_t at = run.Output.find(part); at != std::string::npos;
         at = run.Output.find(part, at + 1)) {
      ++n;
    }
    return n;
  };
  EXPECT_EQ(count("  HUGE"), 20u) << run.Output.substr(0, 4000);
  EXPECT_EQ(count("  PIECE"), 20u) << run.Output.substr(0, 4000);
  EXPECT_EQ(count("  ... and "), 2u) << run.Output;
  EXPECT_NE(run.Output.find(
                "  ... and 2,980 more left out: over the limit of 67108864 bytes for one entry\n"),
            std::string::npos)
      << run.Output;
  EXPECT_NE(run.Output.find("  ... and 1,980 more left out: "), std::string::npos) << run.Output;
  EXPECT_NE(run.Output.find("1 piece converted"), std::string::npos) << run.Output;
  EXPECT_NE(run.Output.find("5000 left out"), std::string::npos) << run.Output;
  EXPECT_LT(std::count(run.Output.begin(), run.Output.end(), '\n'), 60) << run.Output;
}
