// The sound kit: sound-card drivers loaded from driver files at run time, a module player, and
// the output they play through. The music start-up and shutdown are its only callers, in this
// order: LoadDriver until it returns 0; EmsPresent; OpenModuleFile; LoadModule;
// CloseModuleFile; StartOutput; StartMusic; at the end StopOutput, ReleaseModule, FreeDriver.
// After StartOutput and StartMusic the module plays by itself until StopOutput.
#pragma once

#include <cstdint>

#include "platform/ShortString.h"

// LoadDriver results.
constexpr uint16_t kDriverReady = 0;
constexpr uint16_t kDriverNoCard = 1;  // 2 and 3 also mean no card was found
constexpr uint16_t kDriverDmaNotSupported = 4;
constexpr uint16_t kDriverNoResponse = 6;
constexpr uint16_t kDriverMemoryBlocksDestroyed = 7;
constexpr uint16_t kDriverNoMixingMemory = 8;
constexpr uint16_t kDriverNoMemory = 9;
constexpr uint16_t kDriverBadIdentification = 10;
constexpr uint16_t kDriverReadFailure = 11;
constexpr uint16_t kDriverNoDeviceDriver = 12;

// LoadModule results.
constexpr uint16_t kModuleLoaded = 0;
constexpr uint16_t kModuleCorrupt = 1;
constexpr uint16_t kModuleNotInitialised = 2;
constexpr uint16_t kModuleBadFormat = 3;
constexpr uint16_t kModuleNoMemory = 4;
constexpr uint16_t kModuleCannotUnpack = 5;
constexpr uint16_t kModuleNoAdLib = 6;

// The settings value that asks the driver to find the port, IRQ or DMA channel itself.
constexpr uint16_t kAutoPort = 0xFFFF;
constexpr uint8_t kAutoIrq = 255, kAutoDma = 255;
constexpr uint16_t kNoModuleFile = 0xFFFF;

// The header record LoadModule fills in. Offsets from 0:
//   0..31   the module's title, cut, padded with zeros
//   32..35  its format ("mod", "s3m", "xm", "it", ...), padded with zeros
//   36..37  orders, 38..39 patterns, 40..41 instruments, 42..43 samples (16 bits each, low first)
//   44..47  the length of one pass in milliseconds (32 bits, low first)
//   48..49  the channels the module has, even beyond 32
//   82..113 one entry per channel: 0xFF for a channel the module does not use, otherwise the
//           channel's setting (its number, or the module's own channel setting where the format
//           keeps one)
constexpr int kModuleHeaderSize = 128;
constexpr int kHeaderChannelsOffset = 82;
constexpr int kHeaderChannels = 32;
constexpr uint8_t kUnusedChannel = 0xFF;

struct ModuleHeaderRecord {
  uint8_t Bytes[kModuleHeaderSize] = {};
};

namespace SoundEngine {

// Loads the driver file and brings up its card: 0 when the card is ready. Port, IRQ and DMA
// come in by reference (automatic values ask the driver to find them) and may come back
// rewritten with what the driver settled on. The mixing rate is in kilohertz. On failure
// nothing stays loaded.
uint16_t LoadDriver(const ShortString& driverFile, uint8_t mixingRateKhz, uint16_t mixBufferBytes,
                    uint16_t& port, uint8_t& irq, uint8_t& dma);
// Shuts the driver down (output, module and card); harmless when nothing is loaded.
void FreeDriver();
// Whether an expanded-memory manager is installed.
bool EmsPresent();
// A handle of the module file opened for reading and writing, kNoModuleFile when it cannot be.
uint16_t OpenModuleFile(const ShortString& name);
void CloseModuleFile(uint16_t handle);
// Loads the module that starts at offset in the open file: 0 when loaded, the header then
// filled in; the file is no longer needed afterwards. useEms: 1 lets the module use expanded
// memory; it comes back saying whether it does.
uint16_t LoadModule(uint16_t handle, uint32_t offset, uint16_t& useEms, ModuleHeaderRecord& header);
// Starts mixing and output with the given number of channels (0 to 32); reserved is always 0.
uint16_t StartOutput(uint8_t channels, uint8_t reserved);
// The loaded module starts playing in the background (and plays on, repeating, until stopped).
void StartMusic();
void StopOutput();
void ReleaseModule();

}  // namespace SoundEngine
