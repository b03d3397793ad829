// The emulated PC's devices as the machine core reaches them: the handlers each device gives the
// port table (Ports.cpp) and the BIOS services behind interrupts 10h (Video.h) and 16h.
#pragma once

#include <cstdint>

#include "platform/Machine.h"

// A port's reader and writer; the port number tells the handler which of its ports it is.
using PortReader = uint8_t (*)(uint16_t port);
using PortWriter = void (*)(uint16_t port, uint8_t value);

// Dac.cpp: 3C7h, 3C8h, 3C9h.
void WriteDacReadIndex(uint16_t port, uint8_t value);
void WriteDacWriteIndex(uint16_t port, uint8_t value);
uint8_t ReadDacData(uint16_t port);
void WriteDacData(uint16_t port, uint8_t value);
// VgaRegisters.cpp: the sequencer (3C4h/3C5h) and the graphics controller (3CEh/3CFh).
void WriteSequencerIndex(uint16_t port, uint8_t value);
uint8_t ReadSequencerData(uint16_t port);
void WriteSequencerData(uint16_t port, uint8_t value);
void WriteGraphicsIndex(uint16_t port, uint8_t value);
uint8_t ReadGraphicsData(uint16_t port);
void WriteGraphicsData(uint16_t port, uint8_t value);
// Crtc.cpp: the CRT controller (3D4h/3D5h, 3B4h/3B5h) and the input status registers (3DAh,
// 3BAh).
void WriteCrtcIndex(uint16_t port, uint8_t value);
uint8_t ReadCrtcData(uint16_t port);
void WriteCrtcData(uint16_t port, uint8_t value);
uint8_t ReadInputStatus(uint16_t port);
// Speaker.cpp: timer channel 2 (42h, control 43h) and the speaker gate (61h).
void WriteTimer2(uint16_t port, uint8_t value);
void WriteTimerControl(uint16_t port, uint8_t value);
uint8_t ReadSpeakerGate(uint16_t port);
void WriteSpeakerGate(uint16_t port, uint8_t value);

// Keyboard.cpp: the keyboard BIOS, interrupt 16h.
void KeyboardService(Registers& regs);
