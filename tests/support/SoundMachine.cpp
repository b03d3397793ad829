// Unit-test support for sound.
#include "tests/support/SoundMachine.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/SoundKit.h"
#include "platform/pc/Audio.h"
#include "platform/pc/DriverFile.h"
#include "platform/pc/System.h"

SoundTestHost TheSoundHost;

void SoundTestHost::SleepUntil(int64_t micros) {
  TestHost::SleepUntil(micros);
  AdvanceAudio(Now);
}

void SoundTestHost::Finish(int exitCode) {
  TestHost::Finish(exitCode);
  std::fprintf(stderr, "opens=%d closes=%d\n", Opens, Closes);
}

void StartSoundMachine(const MachineProfile& profile, const std::vector<std::string>& args) {
  SoundEngine::FreeDriver();
  StartTestMachine(profile);
  TheSoundHost = SoundTestHost{};
  AttachHost(&TheSoundHost);
  ResetAudioForTests();
  UseVirtualAudioClock();
  ResetExitActionsForTests();
  std::vector<std::string> argStrings = {"lumivox"};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argStrings) argv.push_back(a.data());
  SetCommandLine(static_cast<int>(argv.size()), argv.data());
}

WorkDir::WorkDir() {
  char pattern[] = "/tmp/lumivox-sound-XXXXXX";
  char* made = mkdtemp(pattern);
  Path = made ? made : "";
  char cwd[4096];
  Previous = getcwd(cwd, sizeof cwd) ? cwd : "/";
  if (!Path.empty() && chdir(Path.c_str()) != 0) Path.clear();
}

WorkDir::~WorkDir() {
  if (chdir(Previous.c_str()) != 0) return;
  std::error_code ignored;
  if (!Path.empty()) std::filesystem::remove_all(Path, ignored);
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void WriteDriver(const std::string& family, const std::string& name) {
  std::string error;
  if (!WriteDriverFile(family, name, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::abort();
  }
}

int OpenDescriptorCount() {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    (void)entry;
    ++count;
  }
  return count;
}
