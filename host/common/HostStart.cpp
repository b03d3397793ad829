// What every program entry does around its choice of host.
#include "host/common/HostStart.h"

#include <cstdlib>

#include "platform/pc/Audio.h"
#include "platform/pc/Signals.h"

bool ReadMachineProfile(MachineProfile& profile, std::string& error) {
  const char* machine = std::getenv("LUMIVOX_MACHINE");
  return !machine || ParseMachineProfile(machine, profile, error);
}

bool StartMachineOnHost(std::unique_ptr<PcHost> host, const MachineProfile& profile,
                        std::string& error) {
  AttachHost(host.release());  // lives until the process ends
  ResetMachine(profile);
  // A WAV copy of everything the audio output plays, on every host (the mixer is part of the
  // machine's record: the copy starts on the machine as reset).
  const char* audio = std::getenv("LUMIVOX_AUDIO");
  if (audio && *audio && !StartAudioCapture(audio, error)) {
    error = "LUMIVOX_AUDIO: " + error;
    return false;
  }
  InstallEndSignals();
  return true;
}
