// The classifiers against the emulated machines: every display code, the paths without the
// display combination service, the Hercules test's timing, each processor, and that both probes
// leave the machine as they found it.
#include <gtest/gtest.h>

#include "machine/Classify.h"
#include "platform/Processor.h"
#include "tests/support/TestMachine.h"

namespace {

struct AdapterCase {
  const char* Machine;
  uint16_t Type, Mono;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// AdapterCase; without it a failing case would be shown as raw bytes.
void PrintTo(const AdapterCase& c, std::ostream* os) {
  *os << c.Machine;
}

class AdapterTest : public ::testing::TestWithParam<AdapterCase> {};

// The results are read from the globals AdapterType and MonoDisplay, and each case starts a
// machine of its own before probing.
TEST_P(AdapterTest, GivesTypeAndDisplay) {
  StartTestMachine(ProfileOf(GetParam().Machine));
  ClassifyAdapter();
  EXPECT_EQ(AdapterType, GetParam().Type);
  EXPECT_EQ(MonoDisplay, GetParam().Mono);
}

// In these rows Mono equals the lowest bit of the code: 07 gives 1, 08 gives 0. The type is 1 for
// code 01, 3 for 02, 4 for 00 and 03 to 05, 6 for 06 to 08, and 5 for the codes from 09 up, FF
// included. Type 2 comes from no code here.
INSTANTIATE_TEST_SUITE_P(
    DisplayCodes, AdapterTest,
    ::testing::Values(AdapterCase{"display=dcc-00", 4, 0}, AdapterCase{"display=dcc-01", 1, 1},
                      AdapterCase{"display=dcc-02", 3, 0}, AdapterCase{"display=dcc-03", 4, 1},
                      AdapterCase{"display=dcc-04", 4, 0}, AdapterCase{"display=dcc-05", 4, 1},
                      AdapterCase{"display=dcc-06", 6, 0}, AdapterCase{"display=dcc-07", 6, 1},
                      AdapterCase{"display=dcc-08", 6, 0}, AdapterCase{"display=dcc-09", 5, 1},
                      AdapterCase{"display=dcc-0A", 5, 0}, AdapterCase{"display=dcc-0B", 5, 1},
                      AdapterCase{"display=dcc-0C", 5, 0}, AdapterCase{"display=dcc-0D", 5, 1},
                      AdapterCase{"display=dcc-10", 5, 0}, AdapterCase{"display=dcc-FF", 5, 1}));

// The same type numbers by machine: 1 MDA, 2 Hercules, 3 CGA, 4 EGA, 5 MCGA, 6 VGA.
INSTANTIATE_TEST_SUITE_P(
    Machines, AdapterTest,
    ::testing::Values(AdapterCase{"display=vga", 6, 0}, AdapterCase{"display=vga-mono", 6, 1},
                      AdapterCase{"display=mcga", 5, 0}, AdapterCase{"display=ega", 4, 0},
                      AdapterCase{"display=ega-mono", 4, 1}, AdapterCase{"display=cga", 3, 0},
                      AdapterCase{"display=mda", 1, 1}, AdapterCase{"display=hercules", 2, 1}));

constexpr int64_t kTickMicros = 54925;  // 1 / 18.2065 Hz

TEST(AdapterProbe, CgaIsFoundWithoutTouchingTheStatusPort) {
  StartTestMachine(ProfileOf("display=cga"));
  ClassifyAdapter();
  EXPECT_EQ(AdapterType, 3);
  // The clock starts at 0 and a single read of the port would move it, so an unchanged clock shows
  // that the timed test was not run.
  EXPECT_EQ(TheTestHost.Now, 0) << "every status-port read takes a microsecond";
}

TEST(AdapterProbe, MdaTestRunsBetweenOneAndTwoTicks) {
  // The starts lie on a tick, inside one, and 5 microseconds before one (164770). A wait for the
  // next tick and then one whole tick more takes 24925 + 54925 = 79850 from 30000, but only 5 +
  // 54925 from the last start, hence bounds of one and two ticks.
  for (int64_t start : {int64_t{0}, int64_t{30000}, int64_t{3 * kTickMicros - 5}}) {
    StartTestMachine(ProfileOf("display=mda"));
    TheTestHost.Now = start;
    ClassifyAdapter();
    EXPECT_EQ(AdapterType, 1);
    EXPECT_GE(TheTestHost.Now - start, kTickMicros - 1) << "from " << start;
    EXPECT_LE(TheTestHost.Now - start, 2 * kTickMicros + 1) << "from " << start;
  }
}

TEST(AdapterProbe, HerculesIsFoundWithinOneFrame) {
  StartTestMachine(ProfileOf("display=hercules"));
  TheTestHost.Now = 5000;
  ClassifyAdapter();
  EXPECT_EQ(AdapterType, 2);
  // A Hercules is recognised early, without waiting out the ticks an MDA needs. The extra
  // microsecond leaves room for one more read of the port.
  EXPECT_LE(TheTestHost.Now - 5000, static_cast<int64_t>(FrameMicros()) + 1);
}

struct ProcessorCase {
  const char* Cpu;
  uint16_t Class;
};
// Shows the processor's name in place of raw bytes when a case fails.
void PrintTo(const ProcessorCase& c, std::ostream* os) {
  *os << c.Cpu;
}

// Builds the machine in SetUp, so each test starts on a fresh processor of the kind its parameter
// names.
class ProcessorTest : public ::testing::TestWithParam<ProcessorCase> {
 protected:
  void SetUp() override { StartTestMachine(ProfileOf(std::string("cpu=") + GetParam().Cpu)); }
};

TEST_P(ProcessorTest, GivesItsClass) {
  // The class is both returned and left in the global ProcessorClass; the two must agree.
  EXPECT_EQ(ClassifyProcessor(), GetParam().Class);
  EXPECT_EQ(ProcessorClass, GetParam().Class);
}

// The probe writes 0 to the flags (interrupts off) and flips the alignment check: all of it is
// put back, and the stack pointer too, whatever they were.
TEST_P(ProcessorTest, LeavesFlagsInterruptsAndStackAsFound) {
  // Both states are needed: a probe that simply turned interrupts on at its end would pass the
  // first round and fail the second.
  for (bool interrupts : {true, false}) {
    WriteFlags(static_cast<uint16_t>(0x0C01 | (interrupts ? 0x0200 : 0)));  // OF, DF, CF
    SetStackPointer(0xFFFE);                                                // no multiple of 4
    // The flags are read back rather than compared with the value written, because some processors
    // fix certain bits themselves: an 8086 reads its top four as ones.
    uint16_t flags = ReadFlags();
    uint32_t flags32 = ReadFlags32();
    ClassifyProcessor();
    EXPECT_EQ(ReadFlags(), flags);
    EXPECT_EQ(ReadFlags32(), flags32);
    EXPECT_EQ(StackPointer(), 0xFFFE);
    EXPECT_EQ(Pc.InterruptsEnabled, interrupts);
    // The stack starts at 0xFFFE, which leaves 2 when divided by 4, so zero faults shows that the
    // probe aligned it before using double words with the check on.
    EXPECT_EQ(Pc.Cpu.AlignmentFaults, 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Cpus, ProcessorTest,
                         ::testing::Values(ProcessorCase{"v20", 0}, ProcessorCase{"8086", 1},
                                           ProcessorCase{"186", 2}, ProcessorCase{"286", 3},
                                           ProcessorCase{"386", 4}, ProcessorCase{"486", 5}));

// Why the probe aligns the stack: with the check on, an unaligned double-word move faults.
TEST(ProcessorModel, UnalignedDoubleWordWithAlignmentCheckOnFaultsOnlyOnA486) {
  for (const char* cpu : {"cpu=386", "cpu=486"}) {
    StartTestMachine(ProfileOf(cpu));
    SetStackPointer(0xFFFE);
    WriteFlags32(ReadFlags32() | kAlignmentCheckBit);
    // The value is dropped on purpose: the read itself is the unaligned double-word move that
    // raises the fault.
    ReadFlags32();
    bool is486 = std::string(cpu) == "cpu=486";
    EXPECT_EQ(Pc.Cpu.AlignmentFaults > 0, is486) << cpu;
    // On a 386 the bit does not stay set, so the check never comes on and no fault is counted.
    EXPECT_EQ((ReadFlags32() & kAlignmentCheckBit) != 0, is486) << cpu;
  }
}

}  // namespace
