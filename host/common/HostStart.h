// What every program entry (the native one and the web one) does around its choice of host:
// the machine profile LUMIVOX_MACHINE gives, and the emulated PC started on the chosen host with
// LUMIVOX_AUDIO's capture.
#pragma once

#include <memory>
#include <string>

#include "platform/pc/Host.h"
#include "platform/pc/Pc.h"

// The profile LUMIVOX_MACHINE names (the default one when unset); false with the reason.
bool ReadMachineProfile(MachineProfile& profile, std::string& error);
// Starts LUMIVOX_AUDIO's WAV copy of all the audio output plays (when set), the end signals'
// handling, and the machine of profile on host, which lives until the process ends. False with
// the reason when the capture cannot start.
bool StartMachineOnHost(std::unique_ptr<PcHost> host, const MachineProfile& profile,
                        std::string& error);
