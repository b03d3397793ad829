// The sound kit on the emulated machine: driver files name a card family, the machine
// profile says which card is fitted, the module player (libopenmpt, platform/pc/ModulePlayer.h,
// loaded with the first module) plays the module, and the output is the machine's audio
// (platform/pc/Audio.h). The emulated cards answer as follows:
//   Sound Blaster family (sb, sbpro, sb16): port 220h, IRQ 5, DMA 1; the sb driver drives all
//     three cards, the sbpro driver the sbpro and sb16, the sb16 driver only the sb16; the sb
//     and sbpro drivers use DMA channels 0, 1 and 3, the sb16 driver also 5, 6 and 7.
//   Gravis Ultrasound (gus): port 240h, IRQ 11, DMA 1; DMA channels 1, 3, 5, 6 and 7.
//   ProAudio Spectrum 16 (pas16): port 388h, IRQ 10, DMA 5, its device driver loaded; DMA
//     channels 0 to 3 and 5 to 7.
// Automatic settings become the card's own and are written back; another port, IRQ or DMA
// channel than the card's gives 6 (the card does not answer there), a DMA channel the family
// cannot use gives 4. A machine without that card, or without an audio device the host can
// open, gives 1.
#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

#include "platform/Files.h"
#include "platform/SoundKit.h"
#include "platform/pc/Audio.h"
#include "platform/pc/DriverFile.h"
#include "platform/pc/ModulePlayer.h"
#include "platform/pc/Pc.h"

namespace {

struct CardFacts {
  uint16_t Port;
  uint8_t Irq, Dma;
};

// The card a driver of the family finds on the machine, if it drives the fitted card.
bool FindCard(DriverFamily family, SoundCardKind card, CardFacts& facts) {
  bool sbCard =
      card == SoundCardKind::Sb || card == SoundCardKind::SbPro || card == SoundCardKind::Sb16;
  bool drives = false;
  switch (family) {
    case DriverFamily::Sb:
      drives = sbCard;
      break;
    case DriverFamily::SbPro:
      drives = card == SoundCardKind::SbPro || card == SoundCardKind::Sb16;
      break;
    case DriverFamily::Sb16:
      drives = card == SoundCardKind::Sb16;
      break;
    case DriverFamily::Gus:
      drives = card == SoundCardKind::Gus;
      break;
    case DriverFamily::Pas16:
      drives = card == SoundCardKind::Pas16;
      break;
  }
  if (!drives) return false;
  if (card == SoundCardKind::Gus) {
    facts = {0x240, 11, 1};
  } else if (card == SoundCardKind::Pas16) {
    facts = {0x388, 10, 5};
  } else {
    facts = {0x220, 5, 1};
  }
  return true;
}

bool FamilyUsesDma(DriverFamily family, uint8_t dma) {
  switch (family) {
    case DriverFamily::Sb:
    case DriverFamily::SbPro:
      return dma == 0 || dma == 1 || dma == 3;
    case DriverFamily::Sb16:
      return dma <= 7 && dma != 2 && dma != 4;
    case DriverFamily::Gus:
      return dma == 1 || dma == 3 || (dma >= 5 && dma <= 7);
    case DriverFamily::Pas16:
      return dma <= 7 && dma != 4;
  }
  return false;
}

// Modules larger than this are refused as not fitting in memory.
constexpr uint32_t kMaxModuleBytes = 64u << 20;

// The kit's part of the machine's record.
SoundKitState& Kit = Pc.Kit;

void Put16(uint8_t* at, uint32_t v) {
  at[0] = static_cast<uint8_t>(v);
  at[1] = static_cast<uint8_t>(v >> 8);
}

void FillHeader(const ModuleFacts& facts, const std::vector<uint8_t>& data,
                ModuleHeaderRecord& header) {
  header = ModuleHeaderRecord{};
  uint8_t* h = header.Bytes;
  std::memcpy(h, facts.Title, facts.TitleSize);
  std::memcpy(h + 32, facts.Type, facts.TypeSize);
  Put16(h + 36, static_cast<uint32_t>(facts.Orders));
  Put16(h + 38, static_cast<uint32_t>(facts.Patterns));
  Put16(h + 40, static_cast<uint32_t>(facts.Instruments));
  Put16(h + 42, static_cast<uint32_t>(facts.Samples));
  uint32_t millis = static_cast<uint32_t>(std::max(0.0, facts.DurationSeconds * 1000.0));
  Put16(h + 44, millis & 0xFFFF);
  Put16(h + 46, millis >> 16);
  int channels = facts.Channels;
  Put16(h + 48, static_cast<uint32_t>(channels));
  // A Scream Tracker 3 module keeps a channel table of its own, 255 marking a channel it does
  // not use; other formats use every channel they have.
  std::string_view type(facts.Type, facts.TypeSize);
  bool s3mTable = type == "s3m" && data.size() >= 96 && std::memcmp(&data[44], "SCRM", 4) == 0;
  for (int i = 0; i < kHeaderChannels; ++i) {
    uint8_t entry = kUnusedChannel;
    if (i < channels) entry = s3mTable ? data[64 + i] : static_cast<uint8_t>(i);
    h[kHeaderChannelsOffset + i] = entry;
  }
}

int RateHertz(uint8_t khz) {
  // The module player mixes between 8 and 192 kHz.
  return std::clamp<int>(khz, 8, 192) * 1000;
}

}  // namespace

namespace SoundEngine {

uint16_t LoadDriver(const ShortString& driverFile, uint8_t mixingRateKhz, uint16_t mixBufferBytes,
                    uint16_t& port, uint8_t& irq, uint8_t& dma) {
  (void)mixBufferBytes;  // the host's device keeps its own buffers
  FreeDriver();
  DriverFamily family;
  if (uint16_t error = ReadDriverFile(driverFile, family)) return error;
  CardFacts card;
  if (!FindCard(family, Pc.Profile.SoundCard, card)) return kDriverNoCard;
  bool wasOpen = AudioOutputOpen();
  if (!OpenAudioOutput(RateHertz(mixingRateKhz))) return kDriverNoCard;
  auto fail = [&](uint16_t code) {
    if (!wasOpen) CloseAudioOutput();
    return code;
  };
  if (port == kAutoPort) {
    port = card.Port;
  } else if (port != card.Port) {
    return fail(kDriverNoResponse);
  }
  if (dma == kAutoDma) {
    dma = card.Dma;
  } else if (!FamilyUsesDma(family, dma)) {
    return fail(kDriverDmaNotSupported);
  } else if (dma != card.Dma) {
    return fail(kDriverNoResponse);
  }
  if (irq == kAutoIrq) {
    irq = card.Irq;
  } else if (irq != card.Irq) {
    return fail(kDriverNoResponse);
  }
  Kit.DriverLoaded = true;
  Kit.OwnsDevice = !wasOpen;
  return kDriverReady;
}

void FreeDriver() {
  if (!Kit.DriverLoaded) return;
  StopOutput();
  ReleaseModule();
  Kit.DriverLoaded = false;
  if (Kit.OwnsDevice) CloseAudioOutput();
  Kit.OwnsDevice = false;
}

bool EmsPresent() {
  // A 386 or better runs an expanded-memory manager.
  return Pc.Profile.Cpu == CpuKind::I386 || Pc.Profile.Cpu == CpuKind::I486;
}

uint16_t OpenModuleFile(const ShortString& name) {
  FileHandle file;
  if (OpenFile(name, FileAccess::ReadWrite, file) != 0) return kNoModuleFile;
  if (file < 0 || file >= kNoModuleFile) {
    CloseFile(file);
    return kNoModuleFile;
  }
  uint16_t handle = static_cast<uint16_t>(file);
  Kit.OpenModuleFiles.insert(handle);
  return handle;
}

void CloseModuleFile(uint16_t handle) {
  if (Kit.OpenModuleFiles.erase(handle)) CloseFile(handle);
}

uint16_t LoadModule(uint16_t handle, uint32_t offset, uint16_t& useEms,
                    ModuleHeaderRecord& header) {
  if (!Kit.DriverLoaded || !Kit.OpenModuleFiles.count(handle)) return kModuleNotInitialised;
  ReleaseModule();
  uint32_t size = 0;
  if (GetFileSize(handle, size) != 0 || offset > size) return kModuleCorrupt;
  uint32_t length = size - offset;
  if (length > kMaxModuleBytes) return kModuleNoMemory;
  std::vector<uint8_t> data;
  try {
    data.resize(length);
  } catch (const std::bad_alloc&) {
    return kModuleNoMemory;
  }
  uint32_t got = 0;
  if (SeekFile(handle, offset) != 0 || ReadFile(handle, data.data(), length, got) != 0 ||
      got != length) {
    return kModuleCorrupt;
  }
  if (data.empty()) return kModuleBadFormat;
  // The player comes with the first module; without it the module cannot be set up (and the
  // reason is told once the run is over).
  std::string error;
  const ModulePlayerEntries* player = LoadModulePlayer(error);
  if (!player) return kModuleNotInitialised;
  if (!player->LooksLikeModule(data.data(), data.size())) return kModuleBadFormat;
  // Background music plays on, repeating, for the whole run.
  PlayerFailure failure;
  Kit.Module = player->Create(data.data(), data.size(), &failure);
  if (!Kit.Module) return failure == PlayerFailure::NoMemory ? kModuleNoMemory : kModuleCorrupt;
  Kit.Player = player;
  ModuleFacts facts;
  player->Describe(Kit.Module, &facts);
  FillHeader(facts, data, header);
  std::memcpy(Kit.Entries, header.Bytes + kHeaderChannelsOffset, kHeaderChannels);
  useEms = (useEms && EmsPresent()) ? 1 : 0;
  return kModuleLoaded;
}

uint16_t StartOutput(uint8_t channels, uint8_t reserved) {
  (void)reserved;
  if (!Kit.DriverLoaded) return 1;
  if (Kit.Module) {
    // The first `channels` channels in use are mixed; the others are muted.
    ModuleFacts facts;
    Kit.Player->Describe(Kit.Module, &facts);
    int mixed = 0;
    for (int32_t i = 0; i < facts.Channels; ++i) {
      bool used = i < kHeaderChannels && Kit.Entries[i] != kUnusedChannel && mixed < channels;
      if (used) ++mixed;
      Kit.Player->MuteChannel(Kit.Module, i, !used);
    }
    AttachCardModule(Kit.Player, Kit.Module);
  }
  Kit.OutputStarted = true;
  return 0;
}

void StartMusic() {
  if (Kit.OutputStarted) SetCardPlaying(true);
}

void StopOutput() {
  if (!Kit.OutputStarted) return;
  SetCardPlaying(false);
  AttachCardModule(nullptr, nullptr);
  Kit.OutputStarted = false;
}

void ReleaseModule() {
  if (Kit.OutputStarted) StopOutput();
  if (Kit.Module) Kit.Player->Destroy(Kit.Module);
  Kit.Module = nullptr;
}

}  // namespace SoundEngine
