// Loading the SDL module, once, as a module of the program's own (platform/pc/ProgramModule.h).
#include "host/common/SdlModule.h"

#include "platform/pc/ProgramModule.h"

// Fetches the module's function table on first use and keeps the outcome in statics: later calls
// get the same table, or the first failure's text without another try.
const SdlModuleEntries* LoadSdlModule(std::string& error) {
  static const SdlModuleEntries* loaded = nullptr;
  static std::string failure;
  if (loaded) return loaded;
  if (!failure.empty()) {
    error = failure;
    return nullptr;
  }
  auto entry = reinterpret_cast<const SdlModuleEntries* (*)()>(
      LoadProgramModule("lumivox-sdl.so", kSdlModuleEntry, "window and sound module", failure));
  if (entry && (loaded = entry())) return loaded;
  // The text must not stay empty, since an empty failure means that no load has failed yet.
  if (failure.empty())
    failure = "cannot load the window and sound module: lumivox-sdl.so has no table";
  error = failure;
  return nullptr;
}

std::unique_ptr<PcHost> CreateWindowHost(std::string& error) {
  const SdlModuleEntries* module = LoadSdlModule(error);
  if (!module) return nullptr;
  return std::unique_ptr<PcHost>(module->CreateHost(&error));
}
