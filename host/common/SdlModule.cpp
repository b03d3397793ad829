// Loading the SDL module: found beside the program's executable, or in the library folder the
// installation puts it in.
#include "host/common/SdlModule.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <vector>

namespace {

std::string ExecutableFolder() {
  char path[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  std::string whole(path, static_cast<size_t>(n));
  size_t slash = whole.rfind('/');
  return slash == std::string::npos ? "." : whole.substr(0, slash);
}

}  // namespace

const SdlModuleEntries* LoadSdlModule(std::string& error) {
  static const SdlModuleEntries* loaded = nullptr;
  static std::string failure;
  if (loaded) return loaded;
  if (!failure.empty()) {
    error = failure;
    return nullptr;
  }
  std::string folder = ExecutableFolder();
  std::vector<std::string> places = {folder + "/lumivox-sdl.so",
                                     folder + "/" LUMIVOX_INSTALLED_SDL_MODULE};
  std::string reasons;
  for (const std::string& place : places) {
    void* module = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
      if (access(place.c_str(), F_OK) == 0) reasons += std::string("; ") + dlerror();
      continue;
    }
    auto entry = reinterpret_cast<const SdlModuleEntries* (*)()>(dlsym(module, kSdlModuleEntry));
    if (entry && (loaded = entry())) return loaded;
    reasons += "; " + place + " has no entry";
    dlclose(module);
  }
  failure = "cannot load the window and sound module lumivox-sdl.so" +
            (reasons.empty() ? " (not installed beside the program)" : reasons);
  error = failure;
  return nullptr;
}

std::unique_ptr<PcHost> CreateWindowHost(std::string& error) {
  const SdlModuleEntries* module = LoadSdlModule(error);
  if (!module) return nullptr;
  return std::unique_ptr<PcHost>(module->CreateHost(&error));
}
