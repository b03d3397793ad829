// Finding the module player: linked in, or the module lumivox-openmpt.so loaded once.
#include "platform/pc/ModulePlayer.h"

#include <cstdio>

#include "platform/pc/ProgramModule.h"

namespace {

const ModulePlayerEntries* Player = nullptr;
std::string Failure;

}  // namespace

void UseLinkedModulePlayer(const ModulePlayerEntries* player) {
  Player = player;
  Failure.clear();
}

const ModulePlayerEntries* LoadModulePlayer(std::string& error) {
#ifdef __EMSCRIPTEN__
  // The web build has no shared objects: the player is always linked in.
  if (!Player) Player = LumivoxModulePlayer();
#endif
  if (Player) return Player;
  if (Failure.empty()) {
    auto entry = reinterpret_cast<const ModulePlayerEntries* (*)()>(
        LoadProgramModule("lumivox-openmpt.so", kModulePlayerEntry, "music module", Failure));
    if (entry) Player = entry();
    if (Player) return Player;
    if (Failure.empty()) Failure = "cannot load the music module: lumivox-openmpt.so has no table";
  }
  error = Failure;
  return nullptr;
}

void ReportModulePlayerFailure() {
  if (!Player && !Failure.empty()) {
    std::fprintf(stderr, "lumivox: no music: %s\n", Failure.c_str());
  }
}
