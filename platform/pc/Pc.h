// The emulated PC: one global record holding the machine profile, the VGA's registers and
// memory, the BIOS data area, the keyboard buffer, the interrupt vectors, the timer's channel 2
// and the speaker gate, and what the PC's services keep beside them (the mixer, the sound kit,
// the directory searches, the exit actions and heap, the font: platform/pc/MachineParts.h),
// all reset as one by ResetMachine. The services of platform/*.h work on it; hosts read it to
// show the display and feed it keys through the operations at the end.
#pragma once

#include <cstdint>
#include <string>

#include "platform/BiosData.h"
#include "platform/Machine.h"
#include "platform/pc/MachineParts.h"

enum class DisplayKind { Vga, VgaMono, Mcga, Ega, EgaMono, Cga, Mda, Hercules, Dcc };
enum class CpuKind { V20, I8086, I186, I286, I386, I486 };
enum class SoundCardKind { None, Sb, SbPro, Sb16, Gus, Pas16 };

struct MachineProfile {
  DisplayKind Display = DisplayKind::Vga;
  uint8_t DisplayCode = 0x08;  // answered by the display combination service when it answers
  CpuKind Cpu = CpuKind::I486;
  bool NumLock = false;
  SoundCardKind SoundCard = SoundCardKind::Sb16;
};

// Parses LUMIVOX_MACHINE ("key=value,..."); false with a one-line message on a bad key/value.
bool ParseMachineProfile(const std::string& text, MachineProfile& profile, std::string& error);
// Whether the profile's video BIOS answers the display combination service (1Ah).
bool AnswersDisplayCombination(const MachineProfile& profile);
// Whether an EGA or VGA BIOS is present (EGA information and font services answer).
bool HasEgaBios(const MachineProfile& profile);
// A monochrome display: the BIOS starts in mode 7 with the CRT controller at 3B4h.
bool IsMonochromeProfile(const MachineProfile& profile);

struct VgaState {
  uint8_t Mode = 3;          // current BIOS video mode
  uint8_t Dac[256][3] = {};  // 6-bit components
  uint8_t DacWriteIndex = 0, DacWriteComponent = 0;
  uint8_t DacReadIndex = 0, DacReadComponent = 0;
  uint8_t DacLatch[3] = {};
  uint8_t PaletteRegisters[16] = {};
  uint8_t Border = 0;
  uint8_t AttributeModeControl =
      0x0C;  // bit 3: attribute bit 7 blinks (platform/pc/AttributeMode.h), bit 2: line graphics
  // The attribute controller's colour plane enable (12h), horizontal panning (13h) and colour
  // select (14h) registers (platform/pc/CharacterGenerator.h, VideoPalette.cpp).
  uint8_t ColourPlaneEnable = 0x0F, HorizontalPanning = 0, ColourSelect = 0;
  // Sequencer[1] is the clocking mode (bit 0: 8-dot characters), [2] the map mask, [3] the
  // character map select, [4] the memory mode (bit 2: sequential, not odd/even, addressing).
  uint8_t SequencerIndex = 0, Sequencer[8] = {};
  uint8_t GraphicsIndex = 0, Graphics[9] = {};  // Graphics[5] is the mode register
  uint8_t Latch[4] = {};                        // loaded by every read of the planes
  uint8_t CrtcIndex = 0, Crtc[32] = {};         // 0Ah/0Bh cursor start/end, 0Eh/0Fh cursor location
  int64_t ModeEpochMicros = 0;                  // the moment the mode was set: frame 0 begins here
  double FrameHz = 70.086;
};

// The processor's flags register and stack pointer (platform/Processor.h). The interrupt flag,
// bit 9, is PcState::InterruptsEnabled.
struct CpuState {
  uint32_t Flags = 0x0002;
  uint16_t StackPointer = 0xFFFE;
  // Double words moved on the stack at an address that is no multiple of 4 while the alignment
  // check was on: each would have raised an alignment fault.
  uint32_t AlignmentFaults = 0;
};

struct PcState {
  MachineProfile Profile;
  CpuState Cpu;
  VgaState Vga;
  uint8_t TextMemory[0x8000] = {};     // B800h (B000h in mode 7), also the CGA window
  uint8_t LinearMemory[0x10000] = {};  // A000h in mode 19
  // The VGA's four bit planes: A000h in modes 16 and 18; in the text modes plane 2 holds the
  // character generator's eight font maps (platform/pc/CharacterGenerator.h), planes 0 and 1
  // are the characters and attributes of TextMemory.
  uint8_t Planes[4][0x10000] = {};
  uint8_t Bda[256] = {};  // segment 40h
  uint16_t KeyBuffer[16] = {};
  int KeyHead = 0, KeyCount = 0;
  InterruptHandler Vectors[256] = {};
  uint32_t VectorWrites[256] = {};  // how often each vector was set since the reset
  bool InterruptsEnabled = true;
  // Timer channel 2 and port 61h.
  uint8_t TimerControl = 0;
  bool TimerLowByteNext = true;
  uint16_t Timer2Divisor = 0;
  uint8_t Port61 = 0;
  uint8_t StartupDac[256][3] = {};  // the Dac as the machine started, for dumps
  // What the PC's services keep beside the devices (platform/pc/MachineParts.h).
  MixerState Mixer;
  SoundKitState Kit;
  FileSearchState Files;
  RunTimeState RunTime;
  FontCacheState Font;
};

extern PcState Pc;

// Puts the machine in its start state for the profile (mode 3 or 7, cursor at the top left over
// attribute 07h, NumLock as the profile says), the whole record at once: the devices, the
// mixer, the sound kit, the searches, the exit actions and heap, the font. Called once before
// the program starts (and by the tests before each machine), with no audio device open.
void ResetMachine(const MachineProfile& profile);

// The BIOS data area offsets are in platform/BiosData.h.

// Video state queries for the hosts.
bool InTextMode();
int TextColumns();  // 80 (40 in modes 0 and 1)
int TextRows();     // the rows the 400 scan lines show: 25 in cells of 16 lines (50 of 8, 28 of 14)
const uint8_t* TextPage();                     // page 0 cells, character then attribute
bool CursorHidden();                           // start scan line bit 5
void CursorLocation(int& column0, int& row0);  // from the CRT controller
void CursorScanLines(int& start, int& end);
// Microseconds per frame in the current mode, and the index of the frame at a moment.
double FrameMicros();
int64_t FrameIndexAt(int64_t micros);
int64_t FrameStartMicros(int64_t frame);

// Keys from the host, as the keyboard BIOS stores them. False when the 16-key buffer is full.
bool PushKeystroke(uint8_t character, uint8_t scanCode);
enum class KeypadKey { K0, K1, K2, K3, K4, K5, K6, K7, K8, K9, Dot };
// Digit or cursor key by the emulated NumLock state.
bool PushKeypadKey(KeypadKey key);
void PressNumLock();      // toggles the NumLock flag
void PressPrintScreen();  // raises interrupt 5
void PressCtrlBreak();    // empties the buffer, stores a 0000h key, raises interrupt 1Bh
bool KeyBufferEmpty();

// The speaker: frequency in hertz when sounding (gate bits 0 and 1 set), else 0.
double SpeakerFrequency();

// Ends the run: the host finishes with the exit code, then the process ends.
[[noreturn]] void TerminateMachine(int exitCode);
