// The module player over libopenmpt: the table of platform/pc/ModulePlayer.h, the one entry of
// the module lumivox-openmpt.so (and linked into the web build and the tests). Every entry
// catches what libopenmpt throws.
#include <libopenmpt/libopenmpt.hpp>
#include <libopenmpt/libopenmpt_ext.hpp>

#include <algorithm>
#include <cstring>
#include <new>
#include <sstream>

#include "platform/pc/ModulePlayer.h"

// Loads a music module from memory and renders it as 16-bit stereo through a table of plain
// functions. A caller may probe the bytes first, then Create gives the handle that Describe,
// MuteChannel and Render work on until Destroy deletes it. The play position lives inside the
// handle, so successive Render calls continue the song.
struct PlayerModule {
  openmpt::module_ext Module;
  // The format's channel muting, where it has one.
  openmpt::ext::interactive* Interactive = nullptr;
  PlayerModule(const uint8_t* data, size_t size, std::ostream& log) : Module(data, size, log) {}
};

namespace {

// Anything but a definite failure counts as a module, so an undecided probe passes too and Create
// has the final word.
bool LooksLikeModule(const uint8_t* data, size_t size) {
  try {
    int probe = openmpt::probe_file_header(openmpt::probe_file_header_flags_default2,
                                           reinterpret_cast<const std::byte*>(data), size, size);
    return probe != openmpt::probe_file_header_result_failure;
  } catch (...) {
    return false;
  }
}

// Null comes back only with a failure set; a non-null result belongs to the caller until Destroy.
PlayerModule* Create(const uint8_t* data, size_t size, PlayerFailure* failure) {
  *failure = PlayerFailure::None;
  PlayerModule* module = nullptr;
  try {
    std::ostringstream log;  // the player's warnings are of no use to the user
    module = new PlayerModule(data, size, log);
  } catch (const std::bad_alloc&) {
    *failure = PlayerFailure::NoMemory;
    return nullptr;
  } catch (...) {
    *failure = PlayerFailure::Corrupt;
    return nullptr;
  }
  try {
    // -1 repeats without end, so the song does not run out. If either setting throws, the module
    // is still returned and plays without it.
    module->Module.set_repeat_count(-1);
    module->Module.ctl_set_integer("dither", 0);
  } catch (...) {
  }
  try {
    // The pointer belongs to the module and must not be freed; it stays null where the interface
    // is not offered, and MuteChannel then does nothing.
    module->Interactive = static_cast<openmpt::ext::interactive*>(
        module->Module.get_interface(openmpt::ext::interactive_id));
  } catch (...) {
  }
  return module;
}

void Destroy(PlayerModule* module) {
  delete module;
}

// No terminator is written, so readers must go by size: 5 bytes into a room of 3 give size 3.
void CopyCut(const std::string& text, char* to, size_t room, size_t& size) {
  size = std::min(text.size(), room);
  std::memcpy(to, text.data(), size);
}

void Describe(PlayerModule* module, ModuleFacts* facts) {
  *facts = ModuleFacts{};
  // A throw midway keeps the facts already filled in and leaves the rest at their defaults.
  try {
    openmpt::module& m = module->Module;
    CopyCut(m.get_metadata("title"), facts->Title, sizeof facts->Title, facts->TitleSize);
    CopyCut(m.get_metadata("type"), facts->Type, sizeof facts->Type, facts->TypeSize);
    facts->Orders = m.get_num_orders();
    facts->Patterns = m.get_num_patterns();
    facts->Instruments = m.get_num_instruments();
    facts->Samples = m.get_num_samples();
    facts->Channels = m.get_num_channels();
    facts->DurationSeconds = m.get_duration_seconds();
  } catch (...) {
  }
}

void MuteChannel(PlayerModule* module, int32_t channel, bool muted) {
  if (!module->Interactive) return;
  try {
    module->Interactive->set_channel_mute_status(channel, muted);
  } catch (...) {
  }
}

bool Render(PlayerModule* module, int rate, size_t frames, int16_t* stereo) {
  try {
    // The buffer needs two samples per frame: 512 frames fill 1024.
    module->Module.read_interleaved_stereo(rate, frames, stereo);
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const ModulePlayerEntries* LumivoxModulePlayer() {
  // The initialiser is positional: the order must match the fields of ModulePlayerEntries.
  static const ModulePlayerEntries entries = {LooksLikeModule, Create,      Destroy,
                                              Describe,        MuteChannel, Render};
  return &entries;
}
