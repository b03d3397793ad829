// End-to-end test support.
#include "tests/support/RunLumivox.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

extern char** environ;

namespace {

// UTF-8 of one code page 437 byte, as the dumps write it.
std::string GlyphOf(uint8_t c) {
  static const char16_t kLow[32] = {0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
                                    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
                                    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
                                    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
  static const char16_t kHigh[128] = {
      0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8,
      0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2,
      0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1,
      0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD,
      0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562,
      0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534,
      0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560,
      0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
      0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393,
      0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
      0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0,
      0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};
  char32_t cp = c < 32 ? kLow[c] : c == 127 ? 0x2302 : c < 127 ? c : kHigh[c - 128];
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

// Splits a UTF-8 row into its code points' byte sequences.
std::vector<std::string> SplitGlyphs(const std::string& row) {
  std::vector<std::string> glyphs;
  for (size_t i = 0; i < row.size();) {
    unsigned char c = static_cast<unsigned char>(row[i]);
    size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    glyphs.push_back(row.substr(i, n));
    i += n;
  }
  return glyphs;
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
  for (const char* name : {"LUMIVOX_KEYS", "LUMIVOX_DUMP", "LUMIVOX_DUMP_PNG", "LUMIVOX_MACHINE",
                           "LUMIVOX_AUDIO", "BLASTER", "DISPLAY", "WAYLAND_DISPLAY"}) {
    vars.erase(name);
  }
  vars["LUMIVOX_HOST"] = "headless";
  if (dumps) {
    std::string dumpDir = dir + "/dumps";
    mkdir(dumpDir.c_str(), 0777);
    chmod(dumpDir.c_str(), 0777);
    vars["LUMIVOX_DUMP"] = dumpDir;
  }
  for (const auto& [k, v] : env) {
    if (v.empty()) {
      vars.erase(k);
    } else {
      vars[k] = v;
    }
  }
  // Runs the program as an unprivileged user, so that permission bits count even under root.
  bool asNobody = vars.erase("LUMIVOX_RUN_AS_NOBODY") > 0 && geteuid() == 0;
  std::vector<std::string> envStrings;
  for (const auto& [k, v] : vars) envStrings.push_back(k + "=" + v);
  std::vector<char*> envp;
  for (auto& s : envStrings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> argStrings;
  if (asNobody) {
    argStrings = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  }
  argStrings.push_back(LUMIVOX_BINARY);
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& s : argStrings) argv.push_back(s.data());
  argv.push_back(nullptr);

  std::string outPath = dir + "/.stdout", errPath = dir + "/.stderr";
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    int o = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    int e = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    int in = open("/dev/null", O_RDONLY);
    dup2(in, 0);
    dup2(o, 1);
    dup2(e, 2);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  RunResult result;
  result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.Stdout = ReadFileBytes(outPath);
  result.Stderr = ReadFileBytes(errPath);
  unlink(outPath.c_str());
  unlink(errPath.c_str());
  return result;
}

int Dump::Attr(int column, int row) const {
  const std::string& hex = Attributes.at(static_cast<size_t>(row - 1));
  return std::stoi(hex.substr(static_cast<size_t>(column - 1) * 2, 2), nullptr, 16);
}

std::string Dump::Text(int row, int first, int last) const {
  if (Rows.empty()) return "";  // a graphics-mode dump has only its picture
  std::vector<std::string> glyphs = SplitGlyphs(Rows.at(static_cast<size_t>(row - 1)));
  std::string out;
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
    size_t dash = n.find('-');
    dump.Kind = n.rfind("final", 0) == 0 ? "final" : n.substr(dash + 1, n.size() - dash - 5);
    std::getline(in, dump.Header);
    char shown[16] = {}, dac[16] = {};
    std::sscanf(dump.Header.c_str(), "mode %d cursor %d,%d %15s dac %15s t=%lld", &dump.Mode,
                &dump.CursorColumn, &dump.CursorRow, shown, dac, &dump.Millis);
    dump.CursorShown = std::strcmp(shown, "shown") == 0;
    dump.NumLock = dump.Header.find(" numlock on") != std::string::npos;
    dump.Dac = dac;
    std::string line;
    while (std::getline(in, line)) {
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
  for (char c : cp437) out += GlyphOf(static_cast<uint8_t>(c));
  return out;
}
