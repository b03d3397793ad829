// Background music: the start-up that finds a card and starts output, and the shutdown.
#include "music/Music.h"

#include "console/TextConsole.h"
#include "gfx/Palette.h"
#include "platform/Environment.h"
#include "platform/System.h"

// Stays false on every way out of MusicStartup but the last, and decides whether MusicShutdown
// does anything.
bool MusicOn = false;
uint16_t SoundPort = kAutoPort;
uint8_t SoundIrq = kAutoIrq;
uint8_t SoundDma = kAutoDma;
uint16_t MixBufferSize = 8192;
uint16_t ModuleHandle = kNoModuleFile;
uint16_t UseEms = 0;
ModuleHeaderRecord ModuleHeader;
int16_t ChannelCount = 0;

namespace {

struct Probe {
  const char* DriverFile;
  uint8_t RateKhz;
  const char* Message;
};

// Tried from top to bottom, and the first driver that reports ready ends the search, so the order
// decides which card is used.
const Probe kProbes[] = {
    {"Vokgus.drv", 41, "Gravis Ultrasound detected"},
    {"vokpas16.drv", 45, "ProAudio Spectrum/Soundman 16 detected"},
    {"VokSb16.drv", 45, "Soundblaster 16 detected"},
    {"VokSBPRO.Drv", 41, "Soundblaster PRO detected"},
    {"VokSB10.DRV", 21, "Soundblaster detected"},
};

// Wait says whether the message is held for kMessageWait before start-up goes on to its ending.
struct DriverFailure {
  uint16_t Result;
  const char* Message;
  bool Wait;
};

// What the last attempt's failures say; results missing here (5, above 12) go on to the module.
const DriverFailure kDriverFailures[] = {
    {1, "No soundcard detected!", true},
    {2, "No soundcard detected!", true},
    {3, "No soundcard detected!", false},
    {4, "DMA channel not supported", true},
    {6, "Sound device does not respond -- running silently", true},
    {7, "Memory control blocks destroyed", true},
    {8, "Insufficient memory for mixing buffers", true},
    {9, "Insufficient memory for DRV file", true},
    {10, "DRV file has invalid identification string", false},
    {11, "disk read failure -- Sound not loaded!", false},
    {12, "MVSOUND.SYS not loaded", true},
};

// Indexed directly by LoadModule's result, 1 to 6; the empty slot 0 only keeps the numbers
// aligned.
const char* const kModuleFailures[] = {
    nullptr,
    "Sound file is corrupt",
    "Could not initialize sound file",
    "Bad file format ID string",
    "Not enough memory for music!",
    "Cannot unpack samples",
    "AdLib support not detected",
};

constexpr uint16_t kMessageWait = 500;

// Pascal's Val into a 16-bit integer: leading blanks, an optional sign, then decimal digits to
// the end of the text; false for anything else, an empty text included.
bool ConvertNumber(std::string_view text, int16_t& value) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return false;
  int number = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    number = number * 10 + (text[i] - '0');
    // Checking at each digit keeps number from overflowing on long input. 32768 itself must pass
    // here because the sign is applied later: "-32768" converts, while "32768" is refused below.
    if (number > 32768) return false;
  }
  if (negative) number = -number;
  if (number > 32767) return false;
  value = static_cast<int16_t>(number);
  return true;
}

// The field's text: `length` characters after the first occurrence of the letter (found
// without regard to case), or from the start when the letter does not occur.
bool ReadBlasterField(const ShortString& blaster, char letter, int length, int16_t& value) {
  ShortString upper = UpperCase(blaster);
  size_t found = View(upper).find(letter);
  // Positions found in the capitalised copy fit the original too, since UpperCase keeps the
  // length. In "A220 I5 D1" the letter A is at 0, so the port field starts at 1 and reads "220".
  size_t p = found == std::string_view::npos ? 0 : found + 1;
  std::string_view text = View(blaster);
  // A letter at the very end leaves an empty field, which ConvertNumber refuses, so the caller
  // falls back to automatic.
  std::string_view field = p < text.size() ? text.substr(p, static_cast<size_t>(length)) : "";
  return ConvertNumber(field, value);
}

// The field was read as decimal although it spells a hex port: "220" arrives as 220 and must
// become 0x220, which is 544. Other values pass through unchanged.
uint16_t TranslatePort(uint16_t port) {
  switch (port) {
    case 210:
      return 0x210;
    case 220:
      return 0x220;
    case 230:
      return 0x230;
    case 240:
      return 0x240;
    case 250:
      return 0x250;
    case 260:
      return 0x260;
    default:
      return port;
  }
}

// Every return of MusicStartup goes through here, so the fade-out happens whether or not music was
// started.
bool CommonEnding() {
  FadeOut();
  return MusicOn;
}

}  // namespace

void ReadBlasterSettings(const ShortString& blaster, uint16_t& port, uint8_t& irq, uint8_t& dma) {
  int16_t value = 0;
  // value is used only after a successful conversion, so what an earlier field left in it does not
  // leak into the next.
  port = ReadBlasterField(blaster, 'A', 3, value) ? TranslatePort(static_cast<uint16_t>(value))
                                                  : kAutoPort;
  dma = ReadBlasterField(blaster, 'D', 1, value) ? static_cast<uint8_t>(value & 0xFF) : kAutoDma;
  irq = ReadBlasterField(blaster, 'I', 1, value) ? static_cast<uint8_t>(value & 0xFF) : kAutoIrq;
}

int16_t CountChannels(const ModuleHeaderRecord& header) {
  int16_t count = 0;
  for (int i = 0; i < kHeaderChannels; ++i) {
    if (header.Bytes[kHeaderChannelsOffset + i] != kUnusedChannel) ++count;
  }
  return count;
}

void ReportSoundFailure(const char* message) {
  ConsoleWriteLine(message);
  // Driver failures are reported while ModuleHandle is still kNoModuleFile, so they close nothing;
  // a failed module load closes the file here.
  if (ModuleHandle != kNoModuleFile) SoundEngine::CloseModuleFile(ModuleHandle);
}

bool MusicStartup() {
  MusicOn = false;
  // Only the first parameter counts, in any letter case. This way out comes before any driver is
  // tried.
  if (View(UpperCase(ParamStr(1))) == "/SILENT") {
    ConsoleWriteLine("Running silently");
    return CommonEnding();
  }

  // Has to be reset before the first driver attempt, because ReportSoundFailure closes whatever
  // handle it finds here.
  ModuleHandle = kNoModuleFile;
  ShortString lastDriver = MakeShortString("voksb10.drv");
  SoundPort = kAutoPort;
  SoundIrq = kAutoIrq;
  SoundDma = kAutoDma;
  MixBufferSize = 8192;

  // Each attempt receives what the one before it wrote back.
  bool ready = false;
  for (const Probe& probe : kProbes) {
    if (SoundEngine::LoadDriver(MakeShortString(probe.DriverFile), probe.RateKhz, MixBufferSize,
                                SoundPort, SoundIrq, SoundDma) == kDriverReady) {
      ConsoleWriteLine(probe.Message);
      ready = true;
      break;
    }
  }
  if (!ready) {
    // Reached only when all five probes failed. All three settings are overwritten, so nothing the
    // probes wrote back to them reaches this last attempt; MixBufferSize is carried over as it
    // stands.
    ReadBlasterSettings(GetEnvironment("BLASTER"), SoundPort, SoundIrq, SoundDma);
    uint16_t result =
        SoundEngine::LoadDriver(lastDriver, 21, MixBufferSize, SoundPort, SoundIrq, SoundDma);
    if (result == kDriverReady) ConsoleWriteLine("Soundblaster detected");
    for (const DriverFailure& failure : kDriverFailures) {
      if (failure.Result != result) continue;
      ReportSoundFailure(failure.Message);
      if (failure.Wait) Pause(kMessageWait);
      return CommonEnding();
    }
  }

  // The module stage: from here on the driver is released however the program ends.
  AddExitAction(SoundEngine::FreeDriver);
  UseEms = SoundEngine::EmsPresent() ? 1 : 0;
  ModuleHandle = SoundEngine::OpenModuleFile(MakeShortString("Vok.VkM"));
  if (ModuleHandle == kNoModuleFile) {
    ReportSoundFailure("Bad module name or module not found");
    return CommonEnding();
  }
  uint16_t loaded = SoundEngine::LoadModule(ModuleHandle, 0, UseEms, ModuleHeader);
  // The range test also guards the index into kModuleFailures, which has seven slots.
  if (loaded >= 1 && loaded <= 6) {
    ReportSoundFailure(kModuleFailures[loaded]);
    Pause(kMessageWait);
    return CommonEnding();
  }
  // The file is closed here on success; on a failed load ReportSoundFailure has already done it.
  SoundEngine::CloseModuleFile(ModuleHandle);
  // Must follow LoadModule, which is handed ModuleHeader, and precede StartOutput, which takes the
  // count.
  ChannelCount = CountChannels(ModuleHeader);
  SoundEngine::StartOutput(static_cast<uint8_t>(ChannelCount), 0);
  // Set only once output has been started, so MusicShutdown never stops output that was not begun.
  MusicOn = true;
  return CommonEnding();
}

void StartMusic() {
  SoundEngine::StartMusic();
}

void MusicShutdown() {
  if (!MusicOn) return;
  // Start-up is undone in reverse: output stops before the module is released, and the driver goes
  // last.
  SoundEngine::StopOutput();
  SoundEngine::ReleaseModule();
  SoundEngine::FreeDriver();
}
