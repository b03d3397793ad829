// The emulated PC's core: machine reset for a profile, interrupt dispatch and vectors, and the
// real-mode memory (the BIOS data area and the video windows). Each device is a file of its
// own (Dac, VgaRegisters, Crtc, Speaker, Keyboard, Video), its ports listed in Ports.cpp.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/Processor.h"
#include "platform/Timing.h"
#include "platform/pc/Audio.h"
#include "platform/pc/Devices.h"
#include "platform/pc/Host.h"
#include "platform/pc/ModulePlayer.h"
#include "platform/pc/Pc.h"
#include "platform/pc/Video.h"

PcState Pc;

namespace {

PcHost* AttachedHost = nullptr;

void DefaultPrintScreen() {
  Host().OnPrintScreen();
}
void DefaultCtrlBreak() {}

void RefreshTicks() {
  int64_t now = Host().NowMicros();
  // The count wraps at 32 bits (a run of years); the double fits 64 bits for any moment.
  uint32_t ticks =
      static_cast<uint32_t>(static_cast<int64_t>(static_cast<double>(now) * 18.2065 / 1e6));
  std::memcpy(&Pc.Bda[kBdaTicks], &ticks, 4);
}

}  // namespace

void AttachHost(PcHost* host) {
  AttachedHost = host;
}
PcHost& Host() {
  return *AttachedHost;
}

void ResetMachine(const MachineProfile& profile) {
  // What the record holds outside itself is given back first: the kit's module, the WAV copy's
  // file (left as it was written).
  if (Pc.Kit.Module) Pc.Kit.Player->Destroy(Pc.Kit.Module);
  if (Pc.Mixer.Wav.File) std::fclose(Pc.Mixer.Wav.File);
  Pc = PcState{};
  Pc.Profile = profile;
  WriteFlags(0x0202);  // interrupts enabled, the processor's fixed bits in place
  bool mono = IsMonochromeProfile(profile);
  uint16_t crtc = mono ? 0x3B4 : 0x3D4;
  Pc.Bda[kBdaCrtcPort] = crtc & 0xFF;
  Pc.Bda[kBdaCrtcPort + 1] = crtc >> 8;
  uint16_t equipment = 0x0021;  // a floppy drive and the maths-free basics
  equipment |= (mono ? 3 : 2) << 4;
  Pc.Bda[kBdaEquipment] = equipment & 0xFF;
  Pc.Bda[kBdaEquipment + 1] = equipment >> 8;
  Pc.Bda[kBdaKeyboardFlags] = profile.NumLock ? kNumLockFlag : 0;
  for (auto& v : Pc.Vectors) v = nullptr;
  Pc.Vectors[0x05] = DefaultPrintScreen;
  Pc.Vectors[0x1B] = DefaultCtrlBreak;
  SetBiosVideoMode(mono ? 7 : 3);
  // The console found at start: attribute 07h under the cursor at the top left.
  for (int i = 0; i < 80 * 25; ++i) {
    Pc.TextMemory[i * 2] = ' ';
    Pc.TextMemory[i * 2 + 1] = 0x07;
  }
  std::memcpy(Pc.StartupDac, Pc.Vga.Dac, sizeof Pc.StartupDac);
}

void SleepMilliseconds(uint16_t milliseconds) {
  if (milliseconds == 0) return;
  int64_t until;
  // A virtual clock may stand near its range's end (a late scripted key): the wait ends there.
  if (__builtin_add_overflow(Host().NowMicros(), int64_t{milliseconds} * 1000, &until)) {
    until = INT64_MAX;
  }
  Host().SleepUntil(until);
}

void CallInterrupt(uint8_t number, Registers& regs) {
  switch (number) {
    case 0x10:
      VideoService(regs);
      break;
    case 0x11:
      regs.ax = Pc.Bda[kBdaEquipment] | (Pc.Bda[kBdaEquipment + 1] << 8);
      break;
    case 0x16:
      KeyboardService(regs);
      break;
    default:
      if (Pc.Vectors[number]) Pc.Vectors[number]();
      break;
  }
}

InterruptHandler GetInterruptVector(uint8_t number) {
  return Pc.Vectors[number];
}
void SetInterruptVector(uint8_t number, InterruptHandler handler) {
  Pc.Vectors[number] = handler;
  ++Pc.VectorWrites[number];
}
void DisableInterrupts() {
  Pc.InterruptsEnabled = false;
}
void EnableInterrupts() {
  Pc.InterruptsEnabled = true;
}

uint8_t PeekByte(uint16_t segment, uint16_t offset) {
  switch (segment) {
    case 0x40:
      if (offset >= kBdaTicks && offset < kBdaTicks + 4) RefreshTicks();
      return Pc.Bda[offset & 0xFF];
    case 0xB800:
    case 0xB000:
    case 0xA000:
      return ReadVideoByte(segment, offset);
    default:
      return 0xFF;
  }
}

uint16_t PeekWord(uint16_t segment, uint16_t offset) {
  return PeekByte(segment, offset) | (PeekByte(segment, offset + 1) << 8);
}

void PokeByte(uint16_t segment, uint16_t offset, uint8_t value) {
  switch (segment) {
    case 0x40:
      Pc.Bda[offset & 0xFF] = value;
      break;
    case 0xB800:
    case 0xB000:
    case 0xA000:
      WriteVideoByte(segment, offset, value);
      break;
    default:
      break;
  }
}

void PokeWord(uint16_t segment, uint16_t offset, uint16_t value) {
  PokeByte(segment, offset, value & 0xFF);
  PokeByte(segment, offset + 1, value >> 8);
}

uint8_t* TextMemory(uint16_t) {
  return Pc.TextMemory;
}

[[noreturn]] void TerminateMachine(int exitCode) {
  // The audio copy is complete once the exit actions have run (the sound kit released).
  EndAudioCapture();
  Host().Finish(exitCode);
  // After the final screen, so that a terminal's screen does not swallow it.
  ReportModulePlayerFailure();
  std::exit(exitCode);
}
