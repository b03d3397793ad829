// The module player the sound kit plays its music with: libopenmpt behind a small table of
// functions, built as a module of the program's own (lumivox-openmpt.so, from
// platform/pc/openmpt/) and loaded the first time a module is loaded, so that the usage text, a
// refusal and every run before the music starts never load libopenmpt and its codecs. The web
// build and the tests link the player into the program instead.
//
// Nothing is thrown across the table: each entry catches what libopenmpt throws and says so in
// its result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A module the player has loaded; only the player looks inside.
struct PlayerModule;

enum class PlayerFailure { None, Corrupt, NoMemory };

// What the sound kit's header record tells of a module.
struct ModuleFacts {
  // The first bytes (at most 32) of the title and of the format's short name ("mod", "s3m",
  // "xm", "it", ...).
  char Title[32];
  size_t TitleSize;
  char Type[4];
  size_t TypeSize;
  int32_t Orders, Patterns, Instruments, Samples, Channels;
  double DurationSeconds;
};

struct ModulePlayerEntries {
  // Whether the bytes (a whole file) begin as a module the player reads.
  bool (*LooksLikeModule)(const uint8_t* data, size_t size);
  // The module loaded, set to repeat for ever and to mix without dither (so that the same
  // module always gives the same frames); null with the failure when it cannot be.
  PlayerModule* (*Create)(const uint8_t* data, size_t size, PlayerFailure* failure);
  void (*Destroy)(PlayerModule* module);
  void (*Describe)(PlayerModule* module, ModuleFacts* facts);
  // Leaves the channel out of the mix (or takes it back in); nothing for a format that cannot.
  void (*MuteChannel)(PlayerModule* module, int32_t channel, bool muted);
  // Mixes the next frames stereo frames (left, right) at the rate into stereo, after what the
  // module played before; false when the module failed (stereo then stays as it was).
  bool (*Render)(PlayerModule* module, int rate, size_t frames, int16_t* stereo);
};
constexpr const char* kModulePlayerEntry = "LumivoxModulePlayer";
extern "C" const ModulePlayerEntries* LumivoxModulePlayer();

// The player: the one linked in (UseLinkedModulePlayer), else the module, loaded once; null
// with the reason when it cannot be had (the reason is kept for ReportModulePlayerFailure).
const ModulePlayerEntries* LoadModulePlayer(std::string& error);
// A program that links the player in gives its table here before the first module loads.
void UseLinkedModulePlayer(const ModulePlayerEntries* player);
// Once the run is over: why the music could not play, on standard error, when the player was
// wanted and could not be loaded; nothing otherwise.
void ReportModulePlayerFailure();
