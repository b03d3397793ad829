// The web program's entry (build-web/lumivox-web.js in the page, lumivox-node.js under node):
// reads the machine profile and runs the program on the host LUMIVOX_HOST names: "web" (the
// page's own host), "page-test" (the page's test mode: the headless host painting its dumps
// into the canvas) or, by default, the headless host, as the native program has it.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/Catalog.h"
#include "app/Menu.h"
#include "app/Program.h"
#include "app/ScreenLayout.h"
#include "host/common/HostStart.h"
#include "host/headless/HeadlessHost.h"
#include "host/web/PageTest.h"
#include "host/web/WebHost.h"
#include "platform/Cp437.h"
#include "platform/pc/Pc.h"
#include "platform/pc/ScreenText.h"
#include "platform/pc/System.h"

// Emscripten's standard streams always say they are terminals; the final screen takes its
// colours only where the process's own stream is one (node's), never in the page.
// clang-format off
EM_JS(int, StreamIsTerminal, (int fd), {
  return (typeof process == 'object' && process.versions && process.versions.node &&
          require('tty').isatty(fd)) ? 1 : 0;
});
// clang-format on
extern "C" int __wrap_isatty(int fd) {
  return StreamIsTerminal(fd);
}

namespace {

// The code points of a UTF-8 line.
std::u32string CodePoints(const std::string& text) {
  std::u32string out;
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (int k = 1; k < length && i + k < text.size(); ++k) c = (c << 6) | (text[i + k] & 0x3F);
    out.push_back(c);
    i += length;
  }
  return out;
}

std::u32string Trimmed(std::u32string text) {
  const auto blank = [](char32_t c) { return c == U' ' || c == 0xA0; };
  while (!text.empty() && blank(text.back())) text.pop_back();
  size_t start = 0;
  while (start < text.size() && blank(text[start])) ++start;
  return text.substr(start);
}

}  // namespace

// A tap or a click on the screen's row (1-based), for the page: when the menu is on the screen
// and that row shows an entry, the Down keys (Up keys when negative) that move the menu bar to
// it, 0 when it is the selected one; kNotAnEntry otherwise (the viewer, a picture, a blank row).
// The menu is on the screen when the row shows that entry's own description.
constexpr int kNotAnEntry = 100000;
extern "C" EMSCRIPTEN_KEEPALIVE int WebMenuTap(int row) {
  const TextRectangle& window = kScreenLayout.MenuWindow;
  if (!InTextMode() || row < window.Top || row > window.Bottom) return kNotAnEntry;
  const int index = MenuPosition.Top + (row - window.Top);
  if (index < 1 || index > ArtCatalog.Count || !ArtCatalog.Descriptions[index]) return kNotAnEntry;
  const std::string dump = TextDump();
  size_t at = 0;
  for (int r = 1; r < row && at != std::string::npos; ++r) at = dump.find('\n', at) + 1;
  const std::u32string line = CodePoints(dump.substr(at, dump.find('\n', at) - at));
  if (line.size() < window.Right) return kNotAnEntry;
  std::u32string shown = line.substr(window.Left - 1, window.Right - window.Left + 1);
  std::u32string description;
  for (char c : View(*ArtCatalog.Descriptions[index])) {
    description.push_back(Cp437ToUnicode(static_cast<uint8_t>(c)));
  }
  if (Trimmed(shown) != Trimmed(description)) return kNotAnEntry;
  return index - MenuPosition.Selected;
}

int main(int argc, char** argv) {
  SetCommandLine(argc, argv);
  MachineProfile profile;
  std::string error;
  if (!ReadMachineProfile(profile, error)) {
    std::fprintf(stderr, "lumivox: %s\n", error.c_str());
    return 2;
  }
  const char* chosen = std::getenv("LUMIVOX_HOST");
  std::string kind = chosen && *chosen ? chosen : "headless";
  std::unique_ptr<PcHost> host;
  if (kind == "web") {
    host = CreateWebHost();
  } else if (kind == "headless" || kind == "page-test") {
    auto headless = std::make_unique<HeadlessHost>();
    if (kind == "page-test") {
      headless->DumpWatcher = SnapshotPageCanvas;
      headless->EndWatcher = TellPageFinished;
    }
    if (!ConfigureHeadlessFromEnvironment(*headless, error)) {
      std::fprintf(stderr, "lumivox: %s\n", error.c_str());
      return 2;
    }
    host = std::move(headless);
  } else {
    std::fprintf(stderr, "lumivox: LUMIVOX_HOST must be web, page-test or headless\n");
    return 2;
  }
  if (!StartMachineOnHost(std::move(host), profile, error)) {
    std::fprintf(stderr, "lumivox: %s\n", error.c_str());
    return 2;
  }
  RunLumivox();
}
