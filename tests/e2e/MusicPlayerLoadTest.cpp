// The module player (libopenmpt, in the module lumivox-openmpt.so) is loaded only when music
// plays: the dynamic loader's own report (LD_DEBUG=files names every library it loads, at the
// start and by dlopen) shows none of it for the usage text, a refusal or a silent run, and all
// of it for a run with music. Without the module, the run goes on silently through the
// program's own sound failure and says why once it is over.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/pc/DriverFile.h"
#include "tests/support/ModWriter.h"
#include "tests/support/RunLumivox.h"
#include "tests/support/WavFile.h"

namespace {

// The player and the libraries beneath it.
const char* const kPlayerLibraries[] = {"lumivox-openmpt.so", "libopenmpt.so", "libmpg123.so",
                                        "libvorbis.so", "libogg.so"};

// A collection with a real module and the Sound Blaster 16's driver.
void WriteMusicCollection(const std::string& dir) {
  WriteDataFiles(dir);
  WriteFileBytes(dir + "/Vok.VKM", MakeMod());
  std::string error;
  ASSERT_TRUE(WriteDriverFile("sb16", dir + "/VokSb16.drv", error)) << error;
  WriteFileBytes(dir + "/ART.ANS", DescribedFile("A piece", "hello\r\n"));
}

// The loader's lines about the library: "file=PATH [0];  needed by ..." or "dynamically loaded
// by ..." for each file it loads.
std::vector<std::string> LoaderLines(const std::string& report, const std::string& library) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < report.size()) {
    size_t end = report.find('\n', start);
    if (end == std::string::npos) end = report.size();
    std::string line = report.substr(start, end - start);
    size_t file = line.find("file=");
    if (file != std::string::npos && line.find(library, file) != std::string::npos) {
      lines.push_back(line);
    }
    start = end + 1;
  }
  return lines;
}

TEST(MusicPlayerLoad, OnlyARunWithMusicLoadsThePlayer) {
  struct Case {
    const char* Name;
    bool Collection;
    std::vector<std::string> Args;
    bool Music;
  };
  const Case cases[] = {{"usage text", false, {"/?"}, false},
                        {"refusal: no collection", false, {}, false},
                        {"silent switch", true, {"/silent"}, false},
                        {"music", true, {}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir dir;
    if (c.Collection) WriteMusicCollection(dir.Path);
    RunResult r = RunLumivox(
        dir.Path, c.Args,
        {{"LUMIVOX_KEYS", "Esc"}, {"LUMIVOX_MACHINE", "soundcard=sb16"}, {"LD_DEBUG", "files"}},
        false);
    EXPECT_NE(r.Stderr.find("libc.so"), std::string::npos) << "no report of the loaded libraries";
    for (const char* library : kPlayerLibraries) {
      std::vector<std::string> lines = LoaderLines(r.Stderr, library);
      EXPECT_EQ(!lines.empty(), c.Music) << library;
      // The player comes by dlopen, never as a library the program is linked with.
      for (const std::string& line : lines) {
        EXPECT_EQ(line.find(std::string("needed by ") + LUMIVOX_BINARY + " ["), std::string::npos)
            << line;
      }
    }
  }
}

// A copy of the program in a folder of its own, with what is to stand for the module beside it.
std::string CopyOfProgram(const TempDir& dir, const char* moduleBytes) {
  std::string folder = dir / "bin";
  std::filesystem::create_directory(folder);
  std::filesystem::copy_file(LUMIVOX_BINARY, folder + "/lumivox");
  if (moduleBytes) WriteFileBytes(folder + "/lumivox-openmpt.so", moduleBytes);
  return folder + "/lumivox";
}

TEST(MusicPlayerLoad, WithoutTheModuleTheRunIsSilentAndSaysWhy) {
  struct Case {
    const char* Name;
    const char* ModuleBytes;  // null: no file beside the program
    const char* Reason;       // after the module's name
  };
  // A file that is there but does not load is named, with the loader's reason.
  const Case cases[] = {{"missing", nullptr, " (not installed beside the program)"},
                        {"not a shared object", "not a module", "/bin/lumivox-openmpt.so: "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TempDir dir;
    std::string program = CopyOfProgram(dir, c.ModuleBytes);
    std::string collection = dir / "art";
    std::filesystem::create_directory(collection);
    WriteMusicCollection(collection);
    RunResult r = RunLumivox(collection, {},
                             {{"LUMIVOX_KEYS", "Esc"},
                              {"LUMIVOX_MACHINE", "soundcard=sb16"},
                              {"LUMIVOX_RUN_BINARY", program},
                              {"LUMIVOX_AUDIO", dir / "out.wav"}},
                             false);
    ASSERT_EQ(r.ExitCode, 0) << r.Stdout << r.Stderr;
    // The program runs on to its credits.
    EXPECT_NE(r.Stdout.find("Lumivox v1.o3  Coded by Mr. Dovan"), std::string::npos) << r.Stdout;
    // Told once, after the final screen.
    const std::string told = "lumivox: no music: cannot load the music module lumivox-openmpt.so";
    size_t at = r.Stderr.find(told);
    ASSERT_NE(at, std::string::npos) << r.Stderr;
    EXPECT_NE(r.Stderr.find(c.Reason, at), std::string::npos) << r.Stderr;
    EXPECT_EQ(r.Stderr.find(told, at + 1), std::string::npos) << r.Stderr;
    WavData wav;
    std::string error;
    ASSERT_TRUE(ReadWav(dir / "out.wav", wav, error)) << error;
    // The card was found (its device opened at the Sound Blaster 16's rate), and nothing played.
    EXPECT_EQ(wav.Rate, 45000);
    EXPECT_GT(wav.Frames(), 0u);
    for (int16_t s : wav.Samples) ASSERT_EQ(s, 0);
  }
}

}  // namespace
