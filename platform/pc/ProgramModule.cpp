// Loading the program's own modules from beside its executable or from the installed library
// folder (LUMIVOX_INSTALLED_MODULES, relative to the executable's folder).
#include "platform/pc/ProgramModule.h"

#ifdef __EMSCRIPTEN__

void* LoadProgramModule(const std::string& fileName, const char*, const std::string& what,
                        std::string& error) {
  error = "cannot load the " + what + " " + fileName + " (the web build has no shared objects)";
  return nullptr;
}

#else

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

void* LoadProgramModule(const std::string& fileName, const char* entry, const std::string& what,
                        std::string& error) {
  std::string folder = ExecutableFolder();
  std::vector<std::string> places = {folder + "/" + fileName,
                                     folder + "/" LUMIVOX_INSTALLED_MODULES "/" + fileName};
  std::string reasons;
  for (const std::string& place : places) {
    void* module = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
      // A module that is there but does not load says why; one that is not there is no news.
      if (access(place.c_str(), F_OK) == 0) reasons += std::string("; ") + dlerror();
      continue;
    }
    if (void* found = dlsym(module, entry)) return found;
    reasons += "; " + place + " has no entry";
    dlclose(module);
  }
  error = "cannot load the " + what + " " + fileName +
          (reasons.empty() ? " (not installed beside the program)" : reasons);
  return nullptr;
}

#endif
