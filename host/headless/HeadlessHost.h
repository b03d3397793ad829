// The headless host: a virtual clock that every wait advances at once, keys from a script
// (LUMIVOX_KEYS), screen dumps (LUMIVOX_DUMP) at each completed fade-in, each key wait, each
// Print Screen that reaches the machine's own handler, and the end, and an audio device that
// plays in virtual time (what it plays is heard only in the LUMIVOX_AUDIO copy). It is the
// interface the end-to-end tests are written against (docs/testing.md).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/pc/Host.h"
#include "platform/pc/PcKey.h"

struct ScriptedKey {
  PcKey Key;
  int64_t AtMillis = -1;  // -1: delivered when the program blocks for a key
};

// The latest time a scripted key may name: its microseconds still count on the virtual clock.
constexpr int64_t kMaxKeyMillis = INT64_MAX / 1000;

// Parses one key name of the script; false when it is not a key or its time is out of range.
bool ParseScriptedKey(const std::string& text, ScriptedKey& key);

class HeadlessHost : public PcHost {
 public:
  // False with a message when the script has a bad key.
  bool Configure(const char* keys, const char* dumpDir, bool dumpPng, std::string& error);
  int64_t NowMicros() override { return Now; }
  void SleepUntil(int64_t micros) override;
  void WaitForKey() override;
  void Poll() override { DeliverTimedKeys(); }
  void OnPortPoll() override;
  void OnScreenComplete() override { Dump("fadein"); }
  // The sound card the machine profile names is there: its device always opens.
  bool OpenAudio(int rate) override {
    (void)rate;
    return true;
  }
  // The machine's own Print Screen handler ran: the screen is dumped, as a screenshot.
  void OnPrintScreen() override { Dump("prtsc"); }
  void Finish(int exitCode) override;

  // Told of each screen as it is dumped, by the dump's name ("0003-key", "final"), whether or not
  // LUMIVOX_DUMP writes it, and of the end once the final screen is out: for an entry that shows
  // the same screens elsewhere (the page's test mode).
  std::function<void(const char* name)> DumpWatcher;
  std::function<void(int exitCode)> EndWatcher;

 private:
  void DeliverTimedKeys();
  void Dump(const char* kind);

  int64_t Now = 0;
  std::vector<ScriptedKey> Plain;
  size_t NextPlain = 0;
  std::vector<ScriptedKey> Timed;  // in order of time
  size_t NextTimed = 0;
  std::string DumpDir;
  bool DumpPng = false;
  int DumpCount = 0;
  bool Finished = false;
};

// Configures host from LUMIVOX_KEYS, LUMIVOX_DUMP and LUMIVOX_DUMP_PNG ("1": PNG dumps too).
bool ConfigureHeadlessFromEnvironment(HeadlessHost& host, std::string& error);
