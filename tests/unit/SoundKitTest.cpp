// The sound kit on the emulated machine: driver files against the fitted card and the
// settings given, module files and their loading through libopenmpt, the header record.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <libopenmpt/libopenmpt.hpp>
#include <sstream>
#include <string>

#include "platform/SoundKit.h"
#include "platform/pc/DriverFile.h"
#include "platform/pc/Pc.h"
#include "tests/support/Corpus.h"
#include "tests/support/ModWriter.h"
#include "tests/support/Prerequisites.h"
#include "tests/support/SoundMachine.h"

namespace {

using namespace SoundEngine;

// The rest of the profile keeps its defaults; the card is the one thing a caller varies.
MachineProfile WithCard(SoundCardKind card) {
  MachineProfile p;
  p.SoundCard = card;
  return p;
}

class SoundKitTest : public ::testing::Test {
 protected:
  // googletest runs TearDown after a failed ASSERT_ too, so a driver left loaded by a test that
  // stopped early does not reach the next one. Tests that freed theirs already come through here
  // as well, which is one reason a second FreeDriver must do no harm.
  void TearDown() override { FreeDriver(); }
  WorkDir Dir;
};

TEST_F(SoundKitTest, LoadDriverCodesAndSettings) {
  struct Case {
    const char* Name;
    std::string Family;  // "" : no file; "text:..." : the file's text
    SoundCardKind Card;
    // 0xFFFF for the port and 255 for the IRQ and the DMA channel leave the choice to the driver:
    // the first row gets 0x220, 5 and 1 back.
    uint16_t Port;
    uint8_t Irq, Dma;
    // Zero is a load that worked. In the rows below, 1 goes with no suitable card, 4 with a DMA
    // channel the driver does not take, 6 with a setting other than the fitted card's, 9 with a
    // file too large, 10 with a wrong text and 11 with a missing file.
    uint16_t Result;
    uint16_t PortBack;
    uint8_t IrqBack, DmaBack;
  };
  // The rows from "another port" to "another IRQ" each change one value of the 0x220, 5, 1 that
  // automatic loading finds on these cards, so a refusal points at that value.
  const Case cases[] = {
      {"sb16 automatic", "sb16", SoundCardKind::Sb16, 0xFFFF, 255, 255, 0, 0x220, 5, 1},
      {"sb16 as given", "sb16", SoundCardKind::Sb16, 0x220, 5, 1, 0, 0x220, 5, 1},
      {"sb on sbpro", "sb", SoundCardKind::SbPro, 0xFFFF, 255, 255, 0, 0x220, 5, 1},
      {"sb on sb16", "sb", SoundCardKind::Sb16, 0xFFFF, 255, 255, 0, 0x220, 5, 1},
      {"sbpro on sb16", "sbpro", SoundCardKind::Sb16, 0xFFFF, 255, 255, 0, 0x220, 5, 1},
      {"sbpro on sb", "sbpro", SoundCardKind::Sb, 0xFFFF, 255, 255, 1, 0xFFFF, 255, 255},
      {"sb16 on sbpro", "sb16", SoundCardKind::SbPro, 0xFFFF, 255, 255, 1, 0xFFFF, 255, 255},
      {"gus", "gus", SoundCardKind::Gus, 0xFFFF, 255, 255, 0, 0x240, 11, 1},
      {"gus on sb16", "gus", SoundCardKind::Sb16, 0xFFFF, 255, 255, 1, 0xFFFF, 255, 255},
      {"pas16", "pas16", SoundCardKind::Pas16, 0xFFFF, 255, 255, 0, 0x388, 10, 5},
      {"sb on pas16", "sb", SoundCardKind::Pas16, 0xFFFF, 255, 255, 1, 0xFFFF, 255, 255},
      {"no card", "sb", SoundCardKind::None, 0x220, 5, 1, 1, 0x220, 5, 1},
      {"another port", "sb", SoundCardKind::Sb, 0x240, 5, 1, 6, 0x240, 5, 1},
      {"port 280 decimal", "sb", SoundCardKind::Sb, 280, 5, 1, 6, 280, 5, 1},
      {"16-bit DMA on sb", "sb", SoundCardKind::Sb16, 0x220, 5, 5, 4, 0x220, 5, 5},
      {"DMA 2 on sb16", "sb16", SoundCardKind::Sb16, 0x220, 5, 2, 4, 0x220, 5, 2},
      {"DMA 5 on sb16, card at 1", "sb16", SoundCardKind::Sb16, 0x220, 5, 5, 6, 0x220, 5, 5},
      {"another IRQ", "sb", SoundCardKind::Sb, 0x220, 7, 1, 6, 0x220, 7, 1},
      // What the driver found before it failed comes back.
      {"found port, DMA refused", "sb", SoundCardKind::Sb, 0xFFFF, 255, 4, 4, 0x220, 255, 4},
      {"missing file", "", SoundCardKind::Sb16, 0xFFFF, 255, 255, 11, 0xFFFF, 255, 255},
      {"other identification", "text:MZ\x90\r\nsb16\r\n", SoundCardKind::Sb16, 0xFFFF, 255, 255, 10,
       0xFFFF, 255, 255},
      {"unknown family", "text:LUMIVOX SOUND DRIVER 1\r\nadlib\r\n", SoundCardKind::Sb16, 0xFFFF,
       255, 255, 10, 0xFFFF, 255, 255},
      {"identification alone", "text:LUMIVOX SOUND DRIVER 1", SoundCardKind::Sb16, 0xFFFF, 255, 255,
       10, 0xFFFF, 255, 255},
      {"empty file", "text:", SoundCardKind::Sb16, 0xFFFF, 255, 255, 10, 0xFFFF, 255, 255},
      {"line feeds only", "text:LUMIVOX SOUND DRIVER 1\nsb16\n", SoundCardKind::Sb16, 0xFFFF, 255,
       255, 0, 0x220, 5, 1},
      {"too large to load", "text:LUMIVOX SOUND DRIVER 1\r\nsb16\r\n" + std::string(70000, ' '),
       SoundCardKind::Sb16, 0xFFFF, 255, 255, 9, 0xFFFF, 255, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A directory for each case: in a shared one the "missing file" case would find the DRIVER.DRV
    // of the case before it.
    WorkDir dir;
    // With 0 as its second argument rfind looks at the start alone, so this is a prefix test.
    // "text:" by itself writes an empty file, while an empty Family writes none; the two cases
    // expect 10 and 11.
    if (c.Family.rfind("text:", 0) == 0) {
      WriteFileBytes("DRIVER.DRV", c.Family.substr(5));
    } else if (!c.Family.empty()) {
      WriteDriver(c.Family, "DRIVER.DRV");
    }
    StartSoundMachine(WithCard(c.Card));
    // LoadDriver takes the settings by reference and writes back what it found, so it gets copies
    // and the row stays as it was for the comparison.
    uint16_t port = c.Port;
    uint8_t irq = c.Irq, dma = c.Dma;
    // Names are matched without regard to letter case.
    EXPECT_EQ(LoadDriver(MakeShortString("Driver.drv"), 45, 8192, port, irq, dma), c.Result);
    EXPECT_EQ(port, c.PortBack);
    EXPECT_EQ(irq, c.IrqBack);
    EXPECT_EQ(dma, c.DmaBack);
    // A failed load leaves nothing open.
    EXPECT_EQ(TheSoundHost.Opens - TheSoundHost.Closes, c.Result == 0 ? 1 : 0);
    // This runs after failed loads too. Nothing is open then, and a close counted here would make
    // the two numbers differ.
    FreeDriver();
    EXPECT_EQ(TheSoundHost.Opens, TheSoundHost.Closes);
  }
}

TEST_F(SoundKitTest, UnreadableDriverIsADiskReadFailure) {
  // A directory under the driver's name: the name is found, but there is no file content to read,
  // and the result is the same 11 as for a missing file.
  mkdir("VOKSB16.DRV", 0755);
  StartSoundMachine();
  uint16_t port = kAutoPort;
  uint8_t irq = kAutoIrq, dma = kAutoDma;
  EXPECT_EQ(LoadDriver(MakeShortString("VokSb16.drv"), 45, 8192, port, irq, dma), 11);
}

TEST_F(SoundKitTest, DeviceOpensAtTheMixingRateAndFreeDriverIsHarmlessTwice) {
  WriteDriver("sb", "voksb10.drv");
  StartSoundMachine(WithCard(SoundCardKind::Sb));
  uint16_t port = kAutoPort;
  uint8_t irq = kAutoIrq, dma = kAutoDma;
  // The rate is given in thousands: 21 here opens the device at 21000.
  ASSERT_EQ(LoadDriver(MakeShortString("voksb10.drv"), 21, 8192, port, irq, dma), 0);
  EXPECT_EQ(TheSoundHost.LastRate, 21000);
  FreeDriver();
  // With no driver loaded any more this call must not close again, so Closes stays at 1.
  FreeDriver();
  EXPECT_EQ(TheSoundHost.Opens, 1);
  EXPECT_EQ(TheSoundHost.Closes, 1);
}

TEST_F(SoundKitTest, DriverFileTextAndTool) {
  EXPECT_EQ(DriverFileText(DriverFamily::SbPro), "LUMIVOX SOUND DRIVER 1\r\nsbpro\r\n");
  std::string error;
  EXPECT_FALSE(WriteDriverFile("adlib", "x.drv", error));
  EXPECT_NE(error.find("adlib"), std::string::npos);
  // A directory that does not exist has to come back as false from the tool's function, like the
  // unknown family above.
  EXPECT_FALSE(WriteDriverFile("sb16", "no/such/dir/x.drv", error));
}

TEST_F(SoundKitTest, LoadModuleResults) {
  struct Case {
    const char* Name;
    std::string Bytes;
    // Where the module begins in the file: 100 skips the 100 filler bytes put before the second
    // MOD.
    uint32_t Offset;
    uint16_t Result;
  };
  // An offset of 1,048,576 lies far behind the end of the small MOD and gives 1. The empty file at
  // offset 0 gives 3, as text does, because the position exists and what is missing is a module.
  const Case cases[] = {
      {"a MOD", MakeMod(), 0, 0},
      {"a MOD after 100 other bytes", std::string(100, 'x') + MakeMod(), 100, 0},
      {"text", "hello, this is not music\r\n", 0, 3},
      {"empty", "", 0, 3},
      {"offset past the end", MakeMod(), 1u << 20, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    StartSoundMachine();
    ModuleHeaderRecord header;
    EXPECT_EQ(LoadThroughSb16(c.Bytes, header, c.Offset), c.Result);
    FreeDriver();
  }
}

TEST_F(SoundKitTest, LoadModuleNeedsALoadedDriver) {
  WriteFileBytes("MODULE.MOD", MakeMod());
  StartSoundMachine();
  // Opening the file works without a driver, so the 2 below is about the driver and not about the
  // file.
  uint16_t handle = OpenModuleFile(MakeShortString("MODULE.MOD"));
  ASSERT_NE(handle, kNoModuleFile);
  uint16_t ems = 0;
  ModuleHeaderRecord header;
  EXPECT_EQ(LoadModule(handle, 0, ems, header), 2);
  // A refused LoadModule leaves the handle with the caller, who still closes it.
  CloseModuleFile(handle);
}

TEST_F(SoundKitTest, HeaderRecordOfAMod) {
  StartSoundMachine();
  ModuleHeaderRecord header;
  ASSERT_EQ(LoadThroughSb16(MakeMod(6, 2, "header test"), header), 0);
  const uint8_t* h = header.Bytes;
  // Building a string from the pointer reads up to the first zero byte, so this also checks that
  // the title is terminated in the record.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(h)), "header test");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(h + 32)), "mod");
  EXPECT_EQ(h[36] | (h[37] << 8), 2);  // orders
  EXPECT_EQ(h[48] | (h[49] << 8), 6);  // channels
  // One byte for each of 32 channels, from offset 82: a channel in use holds its own number, here
  // 0 to 5, and the other 26 hold 0xFF.
  for (int i = 0; i < 32; ++i) EXPECT_EQ(h[82 + i], i < 6 ? i : 0xFF) << i;
}

TEST_F(SoundKitTest, ModuleFileNeedsReadAndWriteAccess) {
  StartSoundMachine();
  EXPECT_EQ(OpenModuleFile(MakeShortString("absent.mod")), kNoModuleFile);
  WriteFileBytes("LOCKED.MOD", MakeMod());
  // Mode 0444 still lets the file be read, so a refusal here comes from the write access.
  chmod("LOCKED.MOD", 0444);
  EXPECT_EQ(OpenModuleFile(MakeShortString("locked.mod")), kNoModuleFile);
  chmod("LOCKED.MOD", 0644);
  uint16_t handle = OpenModuleFile(MakeShortString("locked.mod"));
  EXPECT_NE(handle, kNoModuleFile);
  CloseModuleFile(handle);
}

TEST_F(SoundKitTest, ExpandedMemoryOnA386OrBetter) {
  for (auto [cpu, ems] : {std::pair{CpuKind::I486, true}, std::pair{CpuKind::I386, true},
                          std::pair{CpuKind::I286, false}}) {
    MachineProfile p;
    p.Cpu = cpu;
    StartSoundMachine(p);
    EXPECT_EQ(EmsPresent(), ems);
  }
}

TEST_F(SoundKitTest, EveryCorpusModuleLoadsWithLibopenmptsChannelCount) {
  std::filesystem::path corpus = CorpusFolder("mod");
  if (!std::filesystem::is_directory(corpus)) SKIP_WITHOUT(CorpusMissing("mod"));
  int modules = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    std::string name = entry.path().filename().string();
    if (name == "MANIFEST.tsv" || !entry.is_regular_file()) continue;
    SCOPED_TRACE(name);
    // The corpus is read-only; the kit needs a module it may also write.
    std::string bytes = ReadFileBytes(entry.path().string());
    std::ostringstream log;
    openmpt::module reference(bytes.data(), bytes.size(), log);
    // The header record has room for 32 channels, so a module of 40 is expected to show 32.
    int channels = std::min(reference.get_num_channels(), 32);
    StartSoundMachine();
    ModuleHeaderRecord header;
    ASSERT_EQ(LoadThroughSb16(bytes, header), 0);
    int used = 0;
    for (int i = 0; i < 32; ++i) used += header.Bytes[82 + i] != 0xFF;
    EXPECT_EQ(used, channels);
    FreeDriver();
    ++modules;
  }
  // An empty folder would go through the loop without a single check, so at least one module is
  // required.
  EXPECT_GT(modules, 0);
}

}  // namespace
