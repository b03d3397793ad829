// The headless host and its dump format.
#include "host/headless/HeadlessHost.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/common/FinalScreen.h"
#include "picturefile/PngWriter.h"
#include "platform/System.h"
#include "platform/pc/Audio.h"
#include "platform/pc/BiosKeys.h"
#include "platform/pc/MessageText.h"
#include "platform/pc/Pc.h"
#include "platform/pc/PcKey.h"
#include "platform/pc/Render.h"
#include "platform/pc/ScreenText.h"
#include "platform/pc/Signals.h"

namespace {

// The size check leaves one or two characters after the prefix, so 0x1B gives 27 and a bare 0x
// fails. On failure value keeps what it held.
bool ParseHex(const std::string& s, uint8_t& value) {
  if (s.size() < 3 || s.size() > 4 || s[0] != '0' || (s[1] != 'x' && s[1] != 'X')) return false;
  char* end = nullptr;
  long v = std::strtol(s.c_str() + 2, &end, 16);
  if (*end || v < 0 || v > 255) return false;
  value = static_cast<uint8_t>(v);
  return true;
}

}  // namespace

// Splits off an optional time, then tries the name against the BIOS table, the special names, the
// keypad, a single printable character and finally hex codes. The reset at the top clears any
// earlier time, and a false return can leave key partly filled.
bool ParseScriptedKey(const std::string& text, ScriptedKey& key) {
  key = ScriptedKey{};
  std::string name = text;
  // The last @ starts the time, but not when it is the first character: a lone @ is the key
  // itself, and @@500 is that key at 500 ms.
  size_t at = text.rfind('@');
  if (at != std::string::npos && at > 0) {
    std::string ms = text.substr(at + 1);
    if (ms.empty() || ms.find_first_not_of("0123456789") != std::string::npos) return false;
    // The time in microseconds must fit the virtual clock.
    int64_t millis = 0;
    // Checking after each digit keeps millis at or below INT64_MAX / 1000, so the next
    // multiplication by ten cannot overflow however long the number is.
    for (char c : ms) {
      millis = millis * 10 + (c - '0');
      if (millis > kMaxKeyMillis) return false;
    }
    key.AtMillis = millis;
    name = text.substr(0, at);
  }
  // The keys of the BIOS table by name; a key the BIOS stores nothing for (F11, F12) is none.
  if (BiosKey named; BiosKeyByName(name, named)) return BiosKeystroke(named, {}, key.Key);
  if (name == "Comma") return key.Key = PcKey::Keystroke(',', MainKeyScanCode(',')), true;
  if (name == "NumLock") return key.Key = PcKey::NumLock(), true;
  if (name == "PrtSc") return key.Key = PcKey::PrintScreen(), true;
  if (name == "CtrlBreak") return key.Key = PcKey::CtrlBreak(), true;
  // The cast relies on KeypadKey numbering the digit keys 0 to 9, so Kp7 becomes value 7.
  if (name.size() == 3 && name.compare(0, 2, "Kp") == 0 && name[2] >= '0' && name[2] <= '9') {
    key.Key = PcKey::Keypad(static_cast<KeypadKey>(name[2] - '0'));
    return true;
  }
  if (name == "KpDot") {
    key.Key = PcKey::Keypad(KeypadKey::Dot);
    return true;
  }
  if (name.size() == 1 && static_cast<uint8_t>(name[0]) >= 32 &&
      static_cast<uint8_t>(name[0]) < 127) {
    uint8_t character = static_cast<uint8_t>(name[0]);
    key.Key = PcKey::Keystroke(character, MainKeyScanCode(character));
    return true;
  }
  size_t colon = name.find(':');
  // Character first, then scan code: 0x1B:0x01 gives character 27 with scan code 1. A lone colon
  // was already taken as a printable key above.
  if (colon != std::string::npos) {
    return ParseHex(name.substr(0, colon), key.Key.Character) &&
           ParseHex(name.substr(colon + 1), key.Key.ScanCode);
  }
  return ParseHex(name, key.Key.Character);
}

bool ConfigureHeadlessFromEnvironment(HeadlessHost& host, std::string& error) {
  const char* png = std::getenv("LUMIVOX_DUMP_PNG");
  return host.Configure(std::getenv("LUMIVOX_KEYS"), std::getenv("LUMIVOX_DUMP"),
                        png && std::strcmp(png, "1") == 0, error);
}

bool HeadlessHost::Configure(const char* keys, const char* dumpDir, bool dumpPng,
                             std::string& error) {
  if (keys && *keys) {
    std::string all = keys;
    size_t start = 0;
    // Items are comma-separated; a lone "," key is written Comma.
    while (start <= all.size()) {
      size_t comma = all.find(',', start);
      std::string item =
          all.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      // Empty items are skipped, so doubled or trailing commas do no harm.
      if (!item.empty()) {
        ScriptedKey key;
        if (!ParseScriptedKey(item, key)) {
          size_t at = item.rfind('@');
          ScriptedKey untimed;
          // The item is parsed again without its time, only to choose the message: if the key
          // alone is good, the time is to blame.
          bool badTime =
              at != std::string::npos && at > 0 && ParseScriptedKey(item.substr(0, at), untimed);
          error = badTime ? "LUMIVOX_KEYS: bad time in " + QuotedForMessage(item) +
                                " (milliseconds, at most " + std::to_string(kMaxKeyMillis) + ")"
                          : "LUMIVOX_KEYS: unknown key " + QuotedForMessage(item);
          return false;
        }
        (key.AtMillis >= 0 ? Timed : Plain).push_back(key);
      }
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    // The delivery loops stop at the first key not yet due, so the list must be in time order. The
    // stable sort keeps keys of equal time in script order.
    std::stable_sort(Timed.begin(), Timed.end(), [](const ScriptedKey& a, const ScriptedKey& b) {
      return a.AtMillis < b.AtMillis;
    });
  }
  if (dumpDir && *dumpDir) {
    // A folder the dumps cannot be written in is refused now, not found out at the first dump.
    struct stat st;
    if (stat(dumpDir, &st) != 0) {
      error = "LUMIVOX_DUMP: cannot write in " + std::string(dumpDir) + ": " + std::strerror(errno);
      return false;
    }
    if (!S_ISDIR(st.st_mode)) {
      error = "LUMIVOX_DUMP: " + std::string(dumpDir) + " is not a folder";
      return false;
    }
    // Creating a file in a folder takes search permission as well as write permission.
    if (access(dumpDir, W_OK | X_OK) != 0) {
      error = "LUMIVOX_DUMP: cannot write in " + std::string(dumpDir) + ": " + std::strerror(errno);
      return false;
    }
    DumpDir = dumpDir;
  }
  DumpPng = dumpPng;
  UseVirtualAudioClock();
  return true;
}

// The product cannot overflow because parsing capped AtMillis at kMaxKeyMillis.
void HeadlessHost::DeliverTimedKeys() {
  while (NextTimed < Timed.size() && Timed[NextTimed].AtMillis * 1000 <= Now) {
    DeliverKey(Timed[NextTimed++].Key);
  }
}

// Jumps the clock instead of sleeping, stopping at each key on the way. From 0 to 100000 with a
// key at 50 ms, the key is delivered at 50000 and the clock then ends at 100000.
void HeadlessHost::SleepUntil(int64_t micros) {
  EndIfSignalled();
  // Timed keys fall due on the way.
  while (NextTimed < Timed.size() && Timed[NextTimed].AtMillis * 1000 <= micros) {
    // The maximum keeps an overdue key from turning the clock back.
    Now = std::max(Now, Timed[NextTimed].AtMillis * 1000);
    DeliverKey(Timed[NextTimed++].Key);
  }
  Now = std::max(Now, micros);
  // The audio of the time gone by is mixed now (when a copy of it is being written).
  AdvanceAudio(Now);
}

// Without this step a program that only polls a port would see time stand still: from 0, a key set
// for 1 ms arrives on the 1000th poll.
void HeadlessHost::OnPortPoll() {
  // An ISA bus read takes about a microsecond.
  if (Now < INT64_MAX) Now += 1;  // the clock stops at its range's end
  DeliverTimedKeys();
}

void HeadlessHost::WaitForKey() {
  EndIfSignalled();
  DeliverTimedKeys();
  if (!KeyBufferEmpty()) return;
  // Dumped once per wait, before any scripted key is taken, so the dump shows the screen the key
  // answers.
  Dump("key");
  // Script items that are no keystroke (NumLock, Print Screen) act and the wait goes on.
  while (KeyBufferEmpty()) {
    // Untimed keys go first; only when they are used up does the clock jump to the next timed key.
    if (NextPlain < Plain.size()) {
      DeliverKey(Plain[NextPlain++].Key);
      continue;
    }
    if (NextTimed < Timed.size()) {
      SleepUntil(Timed[NextTimed].AtMillis * 1000);
      continue;
    }
    // The script is used up and nothing else can fill the buffer, so waiting on would never end.
    Halt(124);
  }
}

void HeadlessHost::Dump(const char* kind) {
  char base[64];
  if (std::strcmp(kind, "final") == 0) {
    std::snprintf(base, sizeof base, "final");
  } else {
    // The count goes up even when no folder is set, so the watcher gets the same names either way.
    // The final dump takes no number.
    std::snprintf(base, sizeof base, "%04d-%s", ++DumpCount, kind);
  }
  if (DumpWatcher) DumpWatcher(base);
  if (DumpDir.empty()) return;
  std::string path = DumpDir + "/" + base;
  std::string text = DumpHeaderLine(Now);
  bool graphics = !InTextMode();
  // A dump that cannot be written is reported and the run goes on.
  if (graphics || DumpPng) {
    Frame frame;
    RenderDisplay(frame, Now);
    std::string error;
    if (!WritePngFile((path + ".png").c_str(), frame.Width, frame.Height, frame.Pixels.data(),
                      &error)) {
      std::fprintf(stderr, "lumivox: LUMIVOX_DUMP: %s\n", error.c_str());
    }
  }
  if (graphics) {
    text += "png " + std::string(base) + ".png\n";
  } else {
    text += TextDump();
  }
  std::string textPath = path + ".txt";
  FILE* f = std::fopen(textPath.c_str(), "w");
  bool written = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // Saved before fclose, which may change errno. Buffered text can fail to reach the disk as late
  // as fclose, so its failure counts too, but does not replace an earlier error.
  int saved = errno;
  if (f && std::fclose(f) != 0 && written) written = false, saved = errno;
  if (!written) {
    std::fprintf(stderr, "lumivox: LUMIVOX_DUMP: cannot write %s: %s\n", textPath.c_str(),
                 std::strerror(saved));
  }
}

void HeadlessHost::Finish(int exitCode) {
  if (Finished) return;
  // Set before the dump, so a second call, even one made while finishing, does nothing.
  Finished = true;
  Dump("final");
  WriteFinalScreen(stdout);
  if (EndWatcher) EndWatcher(exitCode);
}
