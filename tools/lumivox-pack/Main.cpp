// lumivox-pack SOURCE DEST: makes a Lumivox collection of a folder of art. Every text-art file
// of SOURCE is copied into DEST with a description header as its first line (its SAUCE title,
// else its file name), and the collection's data files (pictures, music, drivers) are copied
// from the installed demo collection. SOURCE is never changed and nothing in DEST is ever
// overwritten: a name clash stops the run before anything is written.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/lumivox-pack/TextArt.h"

namespace fs = std::filesystem;

namespace {

const char* const kDataFiles[] = {"Vok.vkp",      "Vok2.vkp",    "Vok.VKM",      "Vokgus.drv",
                                  "vokpas16.drv", "VokSb16.drv", "VokSBPRO.Drv", "voksb10.drv"};
constexpr uintmax_t kLargestArt = 16u << 20;  // larger files are not text art

void Usage() {
  std::fprintf(stderr,
               "usage: lumivox-pack [--demo DIR] SOURCE DEST\n"
               "Makes a Lumivox collection in DEST of the text-art files of SOURCE.\n"
               "  --demo DIR  take the pictures, music and drivers from DIR instead of the\n"
               "              installed demo collection\n");
}

bool SameFolderName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

bool IsDataFileName(const std::string& name) {
  for (const char* d : kDataFiles) {
    if (SameFolderName(name, d)) return true;
  }
  return false;
}

// The demo collection beside the program: ../share/lumivox/demo when installed, demo/ in a
// build tree.
fs::path FindDemo() {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  fs::path bin = self.parent_path();
  for (const fs::path& candidate : {bin / ".." / "share" / "lumivox" / "demo", bin / "demo"}) {
    if (fs::exists(candidate / "Vok.VKM", ec)) return candidate.lexically_normal();
  }
  return {};
}

bool ReadAll(const fs::path& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream s;
  s << in.rdbuf();
  bytes = s.str();
  return !in.bad();
}

// Creates the file only when nothing of that name exists yet.
bool WriteNew(const fs::path& path, const std::string& bytes, std::string& error) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) {
      error = std::strerror(errno);
      close(fd);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  if (close(fd) != 0) {
    error = std::strerror(errno);
    return false;
  }
  return true;
}

struct Output {
  std::string Name;
  std::string Bytes;
  std::string Note;  // what the listing says of it
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args;
  fs::path demo;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--demo" && i + 1 < argc) {
      demo = argv[++i];
    } else if (a == "-h" || a == "--help") {
      Usage();
      return 0;
    } else if (!a.empty() && a[0] == '-' && a != "-") {
      std::fprintf(stderr, "lumivox-pack: unknown option %s\n", a.c_str());
      Usage();
      return 2;
    } else {
      args.push_back(a);
    }
  }
  if (args.size() != 2) {
    Usage();
    return 2;
  }
  fs::path source = args[0], dest = args[1];
  std::error_code ec;
  if (!fs::is_directory(source, ec)) {
    std::fprintf(stderr, "lumivox-pack: %s: no such folder\n", source.c_str());
    return 1;
  }
  if (demo.empty()) demo = FindDemo();
  if (demo.empty() || !fs::is_directory(demo, ec)) {
    std::fprintf(stderr,
                 "lumivox-pack: cannot find the demo collection (its pictures, music and "
                 "drivers); name it with --demo DIR\n");
    return 1;
  }
  fs::path sourceReal = fs::weakly_canonical(source, ec);
  fs::path destReal = fs::weakly_canonical(dest, ec);
  if (sourceReal.filename().empty()) sourceReal = sourceReal.parent_path();
  if (destReal.filename().empty()) destReal = destReal.parent_path();
  auto [s, d] =
      std::mismatch(sourceReal.begin(), sourceReal.end(), destReal.begin(), destReal.end());
  if (s == sourceReal.end()) {
    std::fprintf(stderr, "lumivox-pack: %s lies inside %s, which is never changed\n", dest.c_str(),
                 source.c_str());
    return 1;
  }

  // Everything to write, decided before anything is written.
  std::vector<Output> outputs;
  std::vector<std::string> skipped;
  int failures = 0;
  std::vector<fs::directory_entry> entries;
  for (const auto& e : fs::directory_iterator(source, ec)) entries.push_back(e);
  if (ec) {
    std::fprintf(stderr, "lumivox-pack: cannot read %s: %s\n", source.c_str(),
                 ec.message().c_str());
    return 1;
  }
  std::sort(entries.begin(), entries.end());
  for (const auto& e : entries) {
    std::string name = e.path().filename().string();
    if (name.empty() || name[0] == '.' || !e.is_regular_file(ec)) continue;
    if (IsDataFileName(name)) continue;  // the demo collection's own take their place
    if (e.file_size(ec) > kLargestArt) {
      skipped.push_back(name);
      continue;
    }
    std::string bytes;
    if (!ReadAll(e.path(), bytes)) {
      std::fprintf(stderr, "lumivox-pack: cannot read %s\n", e.path().c_str());
      ++failures;
      continue;
    }
    ArtInfo info = ExamineFile(bytes);
    if (!info.IsText) {
      skipped.push_back(name);
      continue;
    }
    if (info.HasHeader) {
      outputs.push_back({name, bytes, "(its own header)"});
      continue;
    }
    std::string description = MenuDescription(info.SauceTitle);
    if (description.empty()) description = MenuDescription(name);
    outputs.push_back({name, PackedFile(bytes, info, description), "\"" + description + "\""});
  }
  for (const char* dataFile : kDataFiles) {
    std::string bytes;
    if (!ReadAll(demo / dataFile, bytes)) {
      std::fprintf(stderr, "lumivox-pack: the demo collection %s lacks %s\n", demo.c_str(),
                   dataFile);
      return 1;
    }
    outputs.push_back({dataFile, bytes, ""});
  }

  fs::create_directories(dest, ec);
  if (ec || !fs::is_directory(dest) || access(dest.c_str(), W_OK) != 0) {
    std::fprintf(stderr, "lumivox-pack: cannot write into %s%s%s\n", dest.c_str(), ec ? ": " : "",
                 ec ? ec.message().c_str() : "");
    return 1;
  }
  int clashes = 0;
  for (const Output& o : outputs) {
    if (fs::exists(fs::symlink_status(dest / o.Name, ec))) {
      std::fprintf(stderr, "lumivox-pack: %s already exists; it is not overwritten\n",
                   (dest / o.Name).c_str());
      ++clashes;
    }
  }
  if (clashes) {
    std::fprintf(stderr, "lumivox-pack: nothing written: %d name clash%s in %s\n", clashes,
                 clashes == 1 ? "" : "es", dest.c_str());
    return 1;
  }
  int art = 0;
  for (const Output& o : outputs) {
    std::string error;
    if (!WriteNew(dest / o.Name, o.Bytes, error)) {
      std::fprintf(stderr, "lumivox-pack: cannot write %s: %s\n", (dest / o.Name).c_str(),
                   error.c_str());
      return 1;
    }
    if (!o.Note.empty()) {
      std::printf("  %-28s %s\n", o.Name.c_str(), o.Note.c_str());
      ++art;
    }
  }
  for (const std::string& name : skipped)
    std::printf("  %-28s left out: not text art\n", name.c_str());
  std::printf("lumivox-pack: %d art file%s and the data files in %s; start lumivox there\n", art,
              art == 1 ? "" : "s", dest.c_str());
  if (art == 0) std::fprintf(stderr, "lumivox-pack: %s holds no text art\n", source.c_str());
  return failures ? 1 : 0;
}
