// lumivox-web DIR OUT: publishes the collection in DIR as a folder any static web server serves,
// in which the viewer runs in the browser: OUT/index.html, the page's script and its audio
// worklet, the web program (lumivox-web.js and .wasm), the console font, the collection's files
// in OUT/collection/ and their list, OUT/files.json, which the page fetches them by. OUT is
// written whole in a staging folder beside it and then put in its place, so that it is never a
// mix of two runs and no link already in OUT is written through.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "tools/lumivox-web/JsonText.h"
#include "tools/lumivox-web/StagedFolder.h"

namespace fs = std::filesystem;

namespace {

// The page's own files, taken from the web program's folder.
const char* const kPageFiles[] = {"index.html", "lumivox-page.js", "lumivox-audio.js",
                                  "lumivox-web.js", "lumivox-web.wasm"};
const char* const kDefaultFont = "/usr/share/consolefonts/default8x16.psf.gz";

int Fail(const std::string& message) {
  std::fprintf(stderr, "lumivox-web: %s\n", message.c_str());
  return 1;
}

fs::path ProgramFolder() {
  std::error_code code;
  fs::path self = fs::read_symlink("/proc/self/exe", code);
  return code ? fs::path(".") : self.parent_path();
}

// The web program: LUMIVOX_WEB_DIST, the installed copy beside this program, or the source
// tree's web build (scripts/web) beside the build folder.
fs::path FindDist() {
  std::vector<fs::path> candidates;
  if (const char* dist = std::getenv("LUMIVOX_WEB_DIST"); dist && *dist) {
    candidates.push_back(dist);
  }
  const fs::path here = ProgramFolder();
  candidates.push_back(here / "../share/lumivox/web");
  candidates.push_back(here / "../build-web");
  for (const fs::path& c : candidates) {
    std::error_code code;
    bool complete = true;
    for (const char* f : kPageFiles) complete = complete && fs::is_regular_file(c / f, code);
    if (complete) return c;
  }
  return {};
}

struct Listed {
  std::string Name;
  fs::path From;
};

// Whether inner is outer or a folder below it (both canonical).
bool Within(const fs::path& inner, const fs::path& outer) {
  auto [end, at] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
  return end == outer.end();
}

// An OUT that is there already is taken only when it is a folder (not a link to one) that is
// empty or holds a page written earlier: it is replaced whole, so nothing else may be lost.
bool CheckOut(const fs::path& out, std::string& error) {
  std::error_code code;
  const fs::file_status status = fs::symlink_status(out, code);
  if (!fs::exists(status)) return true;
  if (fs::is_symlink(status)) {
    error = out.string() + " is a link; give the folder itself or a new name";
    return false;
  }
  if (!fs::is_directory(status)) {
    error = out.string() + " is there and is no folder";
    return false;
  }
  if (fs::is_empty(out, code)) return true;
  if (!fs::is_regular_file(fs::symlink_status(out / "files.json", code)) ||
      !fs::is_directory(fs::symlink_status(out / "collection", code))) {
    error =
        out.string() + " holds files that are no page of lumivox-web's; give a new or empty folder";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: lumivox-web DIR OUT\n");
    return 2;
  }
  const fs::path dir = argv[1], out = argv[2];
  std::error_code code;
  if (!fs::is_directory(dir, code)) return Fail(dir.string() + " is not a folder");
  const fs::path dist = FindDist();
  if (dist.empty()) return Fail("the web program is not installed (build it with scripts/web)");

  // Without the console font the page would draw the viewer's glyphs as boxes.
  const char* ownFont = std::getenv("LUMIVOX_FONT");
  const fs::path font = ownFont && *ownFont ? ownFont : kDefaultFont;
  if (!fs::is_regular_file(font, code)) {
    return Fail("no console font at " + font.string() +
                " (Debian's console-data has it; or set LUMIVOX_FONT to a PSF font)");
  }

  const fs::path realDir = fs::canonical(dir, code);
  const fs::path realOut = fs::weakly_canonical(fs::absolute(out), code);
  if (code || realOut.filename().empty()) return Fail("cannot resolve " + out.string());
  if (realOut == realDir) return Fail("OUT is the collection itself; give another folder");
  if (Within(realDir, realOut)) {
    return Fail("the collection is inside OUT, which is replaced; give another folder");
  }
  std::string error;
  if (!CheckOut(out, error)) return Fail(error);

  // The files the program's directory search lists: regular, not hidden, in the folder itself,
  // in byte order. A name a URL cannot carry as it is is left out, and said so.
  std::vector<Listed> files;
  int refused = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir, code)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    std::error_code statCode;
    if (!entry.is_regular_file(statCode)) continue;
    if (!IsValidUtf8(name)) {
      std::fprintf(stderr,
                   "lumivox-web: %s not published: its name is not valid UTF-8, which a web page "
                   "cannot ask for by that name (rename it)\n",
                   PrintableName(name).c_str());
      ++refused;
      continue;
    }
    files.push_back({name, entry.path()});
  }
  if (code) return Fail("cannot list " + dir.string() + ": " + code.message());
  std::sort(files.begin(), files.end(),
            [](const Listed& a, const Listed& b) { return a.Name < b.Name; });

  StagedFolder::CatchSignals();
  StagedFolder stage;
  if (!stage.Open(realOut, error)) return Fail(error);
  const fs::path root = stage.Path();
  const auto copy = [&](const fs::path& from, const fs::path& to) {
    stage.EndIfSignalled();
    std::error_code copyCode;
    fs::copy_file(from, to, copyCode);
    if (copyCode) error = "cannot copy " + from.string() + ": " + copyCode.message();
    return !copyCode;
  };
  fs::create_directory(root / "collection", code);
  fs::create_directory(root / "lumivox", code);
  if (code) return Fail("cannot make folders in " + root.string() + ": " + code.message());
  for (const char* f : kPageFiles) {
    if (!copy(dist / f, root / f)) return Fail(error);
  }
  // The page puts the default font where the program looks for it, so that it gets the VGA's
  // own glyphs as on the desktop; a LUMIVOX_FONT font is handed over by that name as it is.
  if (!copy(font, root / "lumivox/font.psf.gz")) return Fail(error);

  // The program's sizes let the page count it in its one progress bar and tell a cut file.
  std::string list =
      std::string("{\"ownFont\":") + (ownFont && *ownFont ? "true" : "false") +
      ",\"program\":{\"lumivox-web.js\":" +
      std::to_string(fs::file_size(root / "lumivox-web.js", code)) +
      ",\"lumivox-web.wasm\":" + std::to_string(fs::file_size(root / "lumivox-web.wasm", code)) +
      "},\"files\":[";
  for (size_t i = 0; i < files.size(); ++i) {
    const fs::path to = root / "collection" / files[i].Name;
    if (!copy(files[i].From, to)) return Fail(error);
    const uintmax_t size = fs::file_size(to, code);
    list += (i ? ",\n" : "\n") + std::string("{\"name\":") + JsonString(files[i].Name) +
            ",\"size\":" + std::to_string(code ? 0 : size) + "}";
  }
  list += "\n]}\n";
  {
    std::ofstream json(root / "files.json", std::ios::binary);
    json << list;
    json.close();
    if (!json) return Fail("cannot write " + (root / "files.json").string());
  }
  stage.EndIfSignalled();
  if (!stage.Commit(error)) return Fail(error);
  std::printf("lumivox-web: %zu files of %s published in %s%s\n", files.size(),
              dir.string().c_str(), out.string().c_str(),
              refused ? (" (" + std::to_string(refused) + " left out)").c_str() : "");
  return 0;
}
