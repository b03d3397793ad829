// The emulated PC's core: machine reset for a profile, interrupt dispatch and vectors, the
// BIOS data area, port I/O (status registers, Dac, sequencer, graphics controller, CRT
// controller, timer channel 2, speaker gate) and the frame clock behind the retraces.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/Dac.h"
#include "platform/Processor.h"
#include "platform/Timing.h"
#include "platform/pc/Audio.h"
#include "platform/pc/Host.h"
#include "platform/pc/Pc.h"
#include "platform/pc/Video.h"

PcState Pc;

namespace {

PcHost* AttachedHost = nullptr;

// A vertical retrace lasts about two scan lines; the display is blanked for a fifth of each
// line (horizontal retrace) and for the first 40 lines of the frame.
constexpr double kRetraceMicros = 64.0;
constexpr double kLineMicros = 31.78;

void DefaultPrintScreen() {
  Host().OnPrintScreen();
}
void DefaultCtrlBreak() {}

void KeyboardService(Registers& r);

void RefreshTicks() {
  int64_t now = Host().NowMicros();
  uint32_t ticks = static_cast<uint32_t>(static_cast<double>(now) * 18.2065 / 1e6);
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

double FrameMicros() {
  return 1e6 / Pc.Vga.FrameHz;
}

int64_t FrameIndexAt(int64_t micros) {
  double since = static_cast<double>(micros - Pc.Vga.ModeEpochMicros);
  if (since < 0) return -1;
  return static_cast<int64_t>(std::floor(since / FrameMicros()));
}

int64_t FrameStartMicros(int64_t frame) {
  return Pc.Vga.ModeEpochMicros +
         static_cast<int64_t>(std::ceil(static_cast<double>(frame) * FrameMicros()));
}

void WaitRetrace() {
  int64_t now = Host().NowMicros();
  int64_t frame = FrameIndexAt(now);
  int64_t next = FrameStartMicros(frame + 1);
  // Called exactly at a retrace's start (or inside it): that retrace must end first, so the
  // next one is the one to wait for, and two calls are one frame apart.
  Host().SleepUntil(next);
}

void GetDacEntry(uint8_t index, uint8_t& red, uint8_t& green, uint8_t& blue) {
  OutPort(0x3C7, index);
  red = InPort(0x3C9);
  green = InPort(0x3C9);
  blue = InPort(0x3C9);
}

void SetDacEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
  OutPort(0x3C8, index);
  OutPort(0x3C9, red);
  OutPort(0x3C9, green);
  OutPort(0x3C9, blue);
}

void NoteScreenComplete() {
  Host().OnScreenComplete();
}

void SleepMilliseconds(uint16_t milliseconds) {
  if (milliseconds == 0) return;
  Host().SleepUntil(Host().NowMicros() + static_cast<int64_t>(milliseconds) * 1000);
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

uint8_t InPort(uint16_t port) {
  VgaState& v = Pc.Vga;
  switch (port) {
    case 0x3DA:
    case 0x3BA: {
      Host().OnPortPoll();
      int64_t now = Host().NowMicros();
      double inFrame = static_cast<double>(now - v.ModeEpochMicros) -
                       static_cast<double>(FrameIndexAt(now)) * FrameMicros();
      bool vertical = inFrame < kRetraceMicros;
      double inLine = std::fmod(inFrame, kLineMicros);
      bool blank = vertical || inFrame < 40 * kLineMicros || inLine > kLineMicros * 0.8;
      uint8_t value = (blank ? 0x01 : 0) | (vertical ? 0x08 : 0);
      if (port == 0x3BA) {
        // Only a Hercules card drives bit 7 with its vertical sync; an MDA leaves it set.
        bool herc = Pc.Profile.Display == DisplayKind::Hercules;
        value = herc ? (vertical ? 0x00 : 0x80) | (blank ? 0x01 : 0) : 0x80 | (blank ? 1 : 0);
      }
      return value;
    }
    case 0x3C9: {
      uint8_t value = v.Dac[v.DacReadIndex][v.DacReadComponent];
      if (++v.DacReadComponent == 3) {
        v.DacReadComponent = 0;
        ++v.DacReadIndex;
      }
      return value;
    }
    case 0x3C5:
      return v.Sequencer[v.SequencerIndex & 7];
    case 0x3CF:
      return v.Graphics[v.GraphicsIndex % 9];
    case 0x3D5:
    case 0x3B5:
      return v.Crtc[v.CrtcIndex & 31];
    case 0x61:
      return Pc.Port61;
    default:
      return 0xFF;
  }
}

void OutPort(uint16_t port, uint8_t value) {
  VgaState& v = Pc.Vga;
  switch (port) {
    case 0x3C8:
      v.DacWriteIndex = value;
      v.DacWriteComponent = 0;
      break;
    case 0x3C7:
      v.DacReadIndex = value;
      v.DacReadComponent = 0;
      break;
    case 0x3C9:
      v.DacLatch[v.DacWriteComponent] = value & 0x3F;
      if (++v.DacWriteComponent == 3) {
        std::memcpy(v.Dac[v.DacWriteIndex], v.DacLatch, 3);
        v.DacWriteComponent = 0;
        ++v.DacWriteIndex;
      }
      break;
    case 0x3C4:
      v.SequencerIndex = value;
      break;
    case 0x3C5:
      v.Sequencer[v.SequencerIndex & 7] = value;
      break;
    case 0x3CE:
      v.GraphicsIndex = value;
      break;
    case 0x3CF:
      v.Graphics[v.GraphicsIndex % 9] = value;
      break;
    case 0x3D4:
    case 0x3B4:
      v.CrtcIndex = value;
      break;
    case 0x3D5:
    case 0x3B5:
      v.Crtc[v.CrtcIndex & 31] = value;
      break;
    case 0x43:
      Pc.TimerControl = value;
      Pc.TimerLowByteNext = true;
      break;
    case 0x42:
      if (Pc.TimerLowByteNext) {
        Pc.Timer2Divisor = (Pc.Timer2Divisor & 0xFF00) | value;
      } else {
        Pc.Timer2Divisor = (Pc.Timer2Divisor & 0x00FF) | (value << 8);
      }
      Pc.TimerLowByteNext = !Pc.TimerLowByteNext;
      UpdateSpeaker();
      break;
    case 0x61:
      Pc.Port61 = value;
      UpdateSpeaker();
      break;
    default:
      break;
  }
}

double SpeakerFrequency() {
  if ((Pc.Port61 & 3) != 3) return 0.0;
  uint32_t divisor = Pc.Timer2Divisor ? Pc.Timer2Divisor : 65536;
  return 1193181.0 / divisor;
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

namespace {

void KeyboardService(Registers& r) {
  switch (r.Ah()) {
    case 0x00:
    case 0x10:
      while (Pc.KeyCount == 0) Host().WaitForKey();
      r.ax = Pc.KeyBuffer[Pc.KeyHead];
      Pc.KeyHead = (Pc.KeyHead + 1) % 16;
      --Pc.KeyCount;
      break;
    case 0x01:
    case 0x11:
      Host().Poll();
      if (Pc.KeyCount == 0) {
        r.flags |= kZeroFlag;
      } else {
        r.flags &= ~kZeroFlag;
        r.ax = Pc.KeyBuffer[Pc.KeyHead];
      }
      break;
    case 0x02:
      r.SetAl(Pc.Bda[kBdaKeyboardFlags]);
      break;
    default:
      break;
  }
}

}  // namespace

bool PushKeystroke(uint8_t character, uint8_t scanCode) {
  if (Pc.KeyCount == 16) return false;
  Pc.KeyBuffer[(Pc.KeyHead + Pc.KeyCount) % 16] = character | (scanCode << 8);
  ++Pc.KeyCount;
  return true;
}

bool PushKeypadKey(KeypadKey key) {
  // Scan codes of the keypad: 7 8 9 / 4 5 6 / 1 2 3 / 0 .
  static const uint8_t kScan[11] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C,
                                    0x4D, 0x47, 0x48, 0x49, 0x53};
  int k = static_cast<int>(key);
  if (Pc.Bda[kBdaKeyboardFlags] & kNumLockFlag) {
    char c = key == KeypadKey::Dot ? '.' : static_cast<char>('0' + k);
    return PushKeystroke(static_cast<uint8_t>(c), kScan[k]);
  }
  if (key == KeypadKey::K5) return true;  // the BIOS stores nothing for a plain keypad 5
  return PushKeystroke(0, kScan[k]);
}

void PressNumLock() {
  Pc.Bda[kBdaKeyboardFlags] ^= kNumLockFlag;
}

void PressPrintScreen() {
  if (Pc.Vectors[0x05]) Pc.Vectors[0x05]();
}

void PressCtrlBreak() {
  Pc.KeyHead = 0;
  Pc.KeyCount = 0;
  PushKeystroke(0, 0);
  if (Pc.Vectors[0x1B]) Pc.Vectors[0x1B]();
}

bool KeyBufferEmpty() {
  return Pc.KeyCount == 0;
}

[[noreturn]] void TerminateMachine(int exitCode) {
  // The audio copy is complete once the exit actions have run (the sound kit released).
  EndAudioCapture();
  Host().Finish(exitCode);
  std::exit(exitCode);
}
