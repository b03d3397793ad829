// Choosing the pack's module, each candidate loaded by libopenmpt and played for a moment.
#include "media/ModuleChoice.h"

#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Picks a pack's music by trial. ChooseModule filters the files by name or extension and hands the
// remaining candidates to ModulePlays, which probes the header, loads the module and renders it
// until a sample is heard. A candidate that fails leaves its reason in refused and the search goes
// on. Loaded modules are held with this deleter, so every return from ModulePlays frees them.
struct ModuleCloser {
  void operator()(openmpt_module* module) const { openmpt_module_destroy(module); }
};

}  // namespace

bool HasModuleExtension(const std::string& name) {
  const std::string extension = PackFileExtension(name);
  return !extension.empty() && openmpt_is_extension_supported(extension.c_str()) != 0;
}

bool ModulePlays(const uint8_t* data, size_t size, std::string& reason) {
  if (size == 0) {
    reason = "an empty file";
    return false;
  }
  const int probe = openmpt_probe_file_header_without_filesize(
      OPENMPT_PROBE_FILE_HEADER_FLAGS_DEFAULT, data, size, nullptr, nullptr, nullptr, nullptr,
      nullptr, nullptr);
  // Only a definite failure refuses here; any other answer of the probe leaves the decision to the
  // full load below.
  if (probe == OPENMPT_PROBE_FILE_HEADER_RESULT_FAILURE) {
    reason = "not a module libopenmpt knows";
    return false;
  }
  int error = 0;
  const char* message = nullptr;
  std::unique_ptr<openmpt_module, ModuleCloser> module(openmpt_module_create_from_memory2(
      data, size, openmpt_log_func_silent, nullptr, nullptr, nullptr, &error, &message, nullptr));
  if (!module) {
    reason = std::string("libopenmpt refuses it") + (message ? std::string(": ") + message : "");
    // The message belongs to the caller, so it is freed on both paths, here only after its text
    // has been copied into reason.
    openmpt_free_string(message);
    return false;
  }
  openmpt_free_string(message);
  // Written as a negation so that a duration that is not a number is refused too.
  if (!(openmpt_module_get_duration_seconds(module.get()) > 0)) {
    reason = "a module of no length";
    return false;
  }
  // Its first half minute at a low rate (a few milliseconds' work): some sample must be heard,
  // else it is silence (test modules that only exercise a tracker's effects are).
  constexpr int kRate = 8000, kFrames = 1024, kSeconds = 30;
  std::vector<int16_t> buffer(kFrames * 2);
  // At most 235 blocks of 1024 frames are rendered to cover the 240000 frames; a shorter module
  // ends the loop with got at 0.
  for (int read = 0; read < kRate * kSeconds; read += kFrames) {
    const size_t got =
        openmpt_module_read_interleaved_stereo(module.get(), kRate, kFrames, buffer.data());
    if (got == 0) break;
    // got counts frames, and each stereo frame is two samples.
    if (std::any_of(buffer.begin(), buffer.begin() + static_cast<long>(got * 2),
                    [](int16_t s) { return s != 0; })) {
      return true;
    }
  }
  reason = "a module that plays only silence";
  return false;
}

int ChooseModule(const std::vector<PackFile>& files, const std::string& wanted,
                 std::vector<std::string>& refused) {
  int chosen = -1;
  for (size_t i = 0; i < files.size(); ++i) {
    const PackFile& file = files[i];
    if (!wanted.empty()) {
      if (!PackFileNamed(file.Name, wanted)) continue;
    } else if (!HasModuleExtension(file.Name)) {
      continue;
    }
    // The size is compared before the costly trial, and a tie keeps the earlier file. With
    // playable modules of 40, 90 and 60 KB the third is skipped unplayed and is not listed in
    // refused.
    if (chosen >= 0 && file.Size <= files[static_cast<size_t>(chosen)].Size) continue;
    std::string reason;
    if (!ModulePlays(file.Data, file.Size, reason)) {
      refused.push_back(file.Name + ": " + reason);
      continue;
    }
    chosen = static_cast<int>(i);
  }
  return chosen;
}
