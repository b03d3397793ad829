// The shared libraries loaded, each opened once more with RTLD_NODELETE.
#include "host/sdl/LoadedLibraries.h"

#include <dlfcn.h>
#include <link.h>

namespace {

int KeepLoaded(dl_phdr_info* info, size_t, void*) {
  // The program itself and the vDSO have no file name of their own.
  if (info->dlpi_name && info->dlpi_name[0]) {
    // RTLD_NOLOAD: only a library loaded already; the handle is never closed, on purpose.
    dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
  }
  return 0;
}

}  // namespace

void KeepLoadedLibraries() {
  dl_iterate_phdr(KeepLoaded, nullptr);
}
