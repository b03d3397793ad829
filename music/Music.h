// Background music: the silent switch, finding a sound card by trying the driver files in
// order (with the BLASTER fall-back), loading the module "Vok.VkM" and starting output, and
// stopping it all at the end. All sound work goes through the sound kit (platform/SoundKit.h).
#pragma once

#include <cstdint>

#include "platform/ShortString.h"
#include "platform/SoundKit.h"

extern bool MusicOn;
// The device settings handed to every driver attempt and written back by it.
extern uint16_t SoundPort;
extern uint8_t SoundIrq;
extern uint8_t SoundDma;
extern uint16_t MixBufferSize;
extern uint16_t ModuleHandle;
extern uint16_t UseEms;
extern ModuleHeaderRecord ModuleHeader;
extern int16_t ChannelCount;

// Decides whether music plays: writes its lines on ConsoleOutput, fades out on every path and
// returns what becomes MusicOn. From the module stage on, the driver is released by an exit
// action however the program ends.
bool MusicStartup();
// The loaded module starts playing in the background.
void StartMusic();
// Stops output and releases the module and the driver; nothing when MusicOn is false.
void MusicShutdown();
// Writes the message as a line and closes the module file when one is open.
void ReportSoundFailure(const char* message);

// The BLASTER fields as the fall-back reads them from a value: port (A, three characters,
// 210 to 260 read as the hex port they spell), DMA (D, one character), IRQ (I, one character);
// a field that does not convert becomes automatic (0xFFFF, 255, 255).
void ReadBlasterSettings(const ShortString& blaster, uint16_t& port, uint8_t& irq, uint8_t& dma);
// The channels in use by the header's 32 channel entries (those that are not 0xFF).
int16_t CountChannels(const ModuleHeaderRecord& header);
