// End-to-end test support.
#include "tests/support/RunLumivox.h"

#include "platform/Cp437.h"
#include "tests/support/TempDir.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

// Runs the program in a prepared folder and reads its screens back. Tests fill the folder with the
// writing helpers; RunLumivox starts the binary there as a child process with a controlled
// environment, waits for it and returns exit code and output. ReadDumps then parses the text files
// under dumps into Dump records, which Attr and Text query by row and column counted from 1. It
// reads whatever lies in that folder, so dumps of an earlier run must be removed first if they are
// not to be mixed in.
extern char** environ;

namespace {

// Splits a UTF-8 row into its code points' byte sequences.
std::vector<std::string> SplitGlyphs(const std::string& row) {
  std::vector<std::string> glyphs;
  for (size_t i = 0; i < row.size();) {
    unsigned char c = static_cast<unsigned char>(row[i]);
    // The lead byte alone gives the length: 0xE2 starts a sequence of three bytes.
    size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    glyphs.push_back(row.substr(i, n));
    i += n;
  }
  return glyphs;
}

// The program as an unprivileged user can start it: the build may lie in a folder that only its
// owner may enter (a checkout under /root), so the executable and the modules it loads from
// beside itself (*.so) are copied, once a test process, into a temporary folder anyone may
// enter. Empty, with the reason, when the copy cannot be made.
std::string RunnableByAnyone(const std::string& binary, std::string& reason) {
  namespace fs = std::filesystem;
  static std::unique_ptr<TempDir> folder;
  static std::map<std::string, std::string> copies;
  if (auto known = copies.find(binary); known != copies.end()) return known->second;
  if (!folder) folder = std::make_unique<TempDir>();
  fs::path from(binary);
  // Each binary gets a numbered folder, 0 and then 1, so two builds with the same file name do not
  // collide. A failed copy is not recorded, so the next try uses the same number and overwrites
  // what is there.
  fs::path place = fs::path(folder->Path) / std::to_string(copies.size());
  std::error_code error;
  fs::create_directory(place, error);
  std::vector<fs::path> files = {from};
  for (const auto& entry : fs::directory_iterator(from.parent_path(), error)) {
    if (entry.path().extension() == ".so") files.push_back(entry.path());
  }
  for (const fs::path& file : files) {
    if (error) break;
    fs::copy_file(file, place / file.filename(), fs::copy_options::overwrite_existing, error);
  }
  if (error) {
    reason = "cannot copy " + binary + " where an unprivileged user can run it: " + error.message();
    return "";
  }
  // chmod is not cut down by the umask, so others can enter the folder and run the files whatever
  // it is.
  chmod(place.c_str(), 0755);
  for (const fs::path& file : files) chmod((place / file.filename()).c_str(), 0755);
  return copies[binary] = (place / from.filename()).string();
}

}  // namespace

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

std::string DescribedFile(const std::string& description, const std::string& body) {
  return "@@DESCRIPT \"" + description + "\"\r\n" + body;
}

void WriteDataFiles(const std::string& dir) {
  WriteFileBytes(dir + "/Vok.vkp", "not a picture");
  WriteFileBytes(dir + "/Vok2.vkp", "not a picture");
  WriteFileBytes(dir + "/Vok.VKM", "not a module");
  WriteFileBytes(dir + "/voksb10.drv", "not a driver");
}

RunResult RunLumivox(const std::string& dir, const std::vector<std::string>& args,
                     const std::map<std::string, std::string>& env, bool dumps) {
  std::map<std::string, std::string> vars;
  for (char** e = environ; *e; ++e) {
    std::string item = *e;
    size_t eq = item.find('=');
    if (eq != std::string::npos) vars[item.substr(0, eq)] = item.substr(eq + 1);
  }
  // Settings inherited from the shell that runs the tests would change the run; a test that wants
  // one passes it in env, which is applied later.
  for (const char* name : {"LUMIVOX_KEYS", "LUMIVOX_DUMP", "LUMIVOX_DUMP_PNG", "LUMIVOX_MACHINE",
                           "LUMIVOX_AUDIO", "BLASTER", "DISPLAY", "WAYLAND_DISPLAY"}) {
    vars.erase(name);
  }
  vars["LUMIVOX_HOST"] = "headless";
  if (dumps) {
    std::string dumpDir = dir + "/dumps";
    mkdir(dumpDir.c_str(), 0777);
    // The umask may have narrowed the mode given to mkdir, and a run as another user must still be
    // able to write its dumps here.
    chmod(dumpDir.c_str(), 0777);
    vars["LUMIVOX_DUMP"] = dumpDir;
  }
  for (const auto& [k, v] : env) {
    // An empty value removes the variable, so a caller can also drop one that was inherited or set
    // above.
    if (v.empty()) {
      vars.erase(k);
    } else {
      vars[k] = v;
    }
  }
  // Runs the program as an unprivileged user, so that permission bits count even under root.
  bool asNobody = vars.erase("LUMIVOX_RUN_AS_NOBODY") > 0 && geteuid() == 0;
  std::string binary = LUMIVOX_BINARY;
  if (auto other = vars.find("LUMIVOX_RUN_BINARY"); other != vars.end()) {
    binary = other->second;
    vars.erase(other);
  }
  std::vector<std::string> envStrings;
  for (const auto& [k, v] : vars) envStrings.push_back(k + "=" + v);
  std::vector<char*> envp;
  // The pointers lead into envStrings, which must be complete by now: growing it could move the
  // strings. The same holds for argStrings and argv.
  for (auto& s : envStrings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> argStrings;
  if (asNobody) {
    std::string reason;
    binary = RunnableByAnyone(binary, reason);
    if (binary.empty()) return RunResult{-1, "", reason};
    argStrings = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  }
  argStrings.push_back(binary);
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& s : argStrings) argv.push_back(s.data());
  argv.push_back(nullptr);

  // Files rather than pipes let the parent wait first and read afterwards, however much the child
  // prints. The child opens them after its chdir, so dir must be an absolute path.
  std::string outPath = dir + "/.stdout", errPath = dir + "/.stderr";
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    // Opened before setpriv changes the user, so the program inherits usable descriptors even
    // where it could not create files itself.
    int o = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    int e = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    int in = open("/dev/null", O_RDONLY);
    dup2(in, 0);
    dup2(o, 1);
    dup2(e, 2);
    execve(argv[0], argv.data(), envp.data());
    // Reached only when execve fails. _exit leaves out the exit handlers and stream buffers copied
    // from the test process.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  RunResult result;
  // A death by signal is reported as shells do: signal 11 gives 139.
  result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.Stdout = ReadFileBytes(outPath);
  result.Stderr = ReadFileBytes(errPath);
  unlink(outPath.c_str());
  unlink(errPath.c_str());
  return result;
}

int Dump::Attr(int column, int row) const {
  const std::string& hex = Attributes.at(static_cast<size_t>(row - 1));
  // Two hex digits a cell: column 3 is read from offset 4, and "0F" gives 15.
  return std::stoi(hex.substr(static_cast<size_t>(column - 1) * 2, 2), nullptr, 16);
}

std::string Dump::Text(int row, int first, int last) const {
  if (Rows.empty()) return "";  // a graphics-mode dump has only its picture
  std::vector<std::string> glyphs = SplitGlyphs(Rows.at(static_cast<size_t>(row - 1)));
  std::string out;
  // A row shorter than last gives a shorter text, without padding.
  for (int c = first; c <= last && c <= static_cast<int>(glyphs.size()); ++c) {
    out += glyphs[static_cast<size_t>(c - 1)];
  }
  return out;
}

std::vector<Dump> ReadDumps(const std::string& dir) {
  std::string dumpDir = dir + "/dumps";
  std::vector<std::string> names;
  if (DIR* d = opendir(dumpDir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n.size() > 4 && n.substr(n.size() - 4) == ".txt") names.push_back(n);
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());  // NNNN-... then final
  std::vector<Dump> dumps;
  for (const std::string& n : names) {
    std::istringstream in(ReadFileBytes(dumpDir + "/" + n));
    Dump dump;
    dump.Base = n.substr(0, n.size() - 4);
    size_t dash = n.find('-');
    // For "0003-key.txt" the size is 12 and the dash at 4, so 12 - 4 - 5 = 3 characters remain:
    // "key".
    dump.Kind = n.rfind("final", 0) == 0 ? "final" : n.substr(dash + 1, n.size() - dash - 5);
    std::getline(in, dump.Header);
    char shown[16] = {}, dac[16] = {};
    // The width 15 leaves room for the closing zero in the 16-byte buffers. Fields after a
    // mismatch keep their defaults.
    std::sscanf(dump.Header.c_str(), "mode %d cursor %d,%d %15s dac %15s t=%lld", &dump.Mode,
                &dump.CursorColumn, &dump.CursorRow, shown, dac, &dump.Millis);
    dump.CursorShown = std::strcmp(shown, "shown") == 0;
    dump.NumLock = dump.Header.find(" numlock on") != std::string::npos;
    dump.Dac = dac;
    std::string line;
    while (std::getline(in, line)) {
      // The picture line is taken out wherever it stands, so it does not shift the count: the
      // first 25 other lines are glyph rows, the rest attributes.
      if (line.rfind("png ", 0) == 0) {
        dump.Png = line.substr(4);
      } else if (dump.Rows.size() < 25) {
        dump.Rows.push_back(line);
      } else {
        dump.Attributes.push_back(line);
      }
    }
    dumps.push_back(dump);
  }
  return dumps;
}

std::string Glyphs(const std::string& cp437) {
  std::string out;
  for (char c : cp437) AppendUtf8(out, Cp437ToUnicode(static_cast<uint8_t>(c)));
  return out;
}
