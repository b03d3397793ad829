// NumLock through the keyboard flags, the Print Screen guard on interrupt vector 5, and the
// emulated keypad and Print Screen key they act on.
#include <gtest/gtest.h>

#include <filesystem>

#include "host/headless/HeadlessHost.h"
#include "machine/KeyboardGuard.h"
#include "platform/Machine.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestMachine.h"

namespace {

// The fixture starts a new emulated machine for each of its tests, so the keyboard flags, the
// writes to vector 5 and the host's Print Screen count begin from a known state. Keys are pressed
// on the emulated keyboard and read back through interrupt 0x16, which gives the scan code in the
// high byte and the character in the low one. The guard is judged by the handler in the vector, by
// the number of vector writes and by what reaches the host.
uint16_t ReadKey() {
  Registers r;
  r.SetAh(0x00);
  CallInterrupt(0x16, r);
  return r.ax;
}

class KeyboardGuardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartTestMachine();
    // Taken before a guard is applied, so a test can tell that removal restores this very handler.
    BiosHandler = GetInterruptVector(5);
  }
  InterruptHandler BiosHandler = nullptr;
};

TEST_F(KeyboardGuardTest, NumLockIsBit5OfTheKeyboardFlags) {
  // The other seven bits are tried all clear and all set: 0xDF | 0x20 is 0xFF and must return to
  // 0xDF, so a change to a neighbouring bit shows.
  for (uint8_t others : {0x00, 0xDF}) {
    Pc.Bda[0x17] = others;
    EXPECT_FALSE(NumLockOn());
    SetNumLock(true);
    EXPECT_EQ(Pc.Bda[0x17], others | 0x20);
    EXPECT_TRUE(NumLockOn());
    SetNumLock(true);
    EXPECT_EQ(Pc.Bda[0x17], others | 0x20);
    SetNumLock(false);
    EXPECT_EQ(Pc.Bda[0x17], others);
  }
}

TEST_F(KeyboardGuardTest, NumLockOnAtStartWhenTheMachineSaysSo) {
  MachineProfile profile;
  profile.NumLock = true;
  StartTestMachine(profile);
  EXPECT_TRUE(NumLockOn());
}

TEST_F(KeyboardGuardTest, KeypadGivesDigitsOrCursorKeysByNumLock) {
  PressNumLock();
  ASSERT_TRUE(NumLockOn());
  PushKeypadKey(KeypadKey::K8);
  PushKeypadKey(KeypadKey::Dot);
  EXPECT_EQ(ReadKey(), 0x4838);  // '8'
  EXPECT_EQ(ReadKey(), 0x532E);  // '.'
  PressNumLock();
  ASSERT_FALSE(NumLockOn());
  PushKeypadKey(KeypadKey::K8);
  PushKeypadKey(KeypadKey::K5);  // nothing without NumLock
  PushKeypadKey(KeypadKey::K3);
  EXPECT_EQ(ReadKey(), 0x4800);  // Up
  EXPECT_EQ(ReadKey(), 0x5100);  // PgDn
  // Three keys were pushed and two codes read, so the empty buffer proves that K5 left nothing.
  EXPECT_TRUE(KeyBufferEmpty());
}

TEST_F(KeyboardGuardTest, PrintScreenReachesTheHostUntilTheGuardHoldsItOff) {
  PressPrintScreen();
  EXPECT_EQ(TheTestHost.PrintScreens, 1);
  SetPrintScreen(false);
  PressPrintScreen();
  EXPECT_EQ(TheTestHost.PrintScreens, 1);
  SetPrintScreen(true);
  EXPECT_EQ(GetInterruptVector(5), BiosHandler);
  PressPrintScreen();
  EXPECT_EQ(TheTestHost.PrintScreens, 2);
}

TEST_F(KeyboardGuardTest, RemovingAGuardNeverAppliedChangesNothing) {
  SetPrintScreen(true);
  // The handler alone would not reveal a needless write of the same value; the count does.
  EXPECT_EQ(Pc.VectorWrites[5], 0u);
  EXPECT_EQ(GetInterruptVector(5), BiosHandler);
}

TEST_F(KeyboardGuardTest, ApplyingTwiceKeepsTheFirstRememberedHandler) {
  SetPrintScreen(false);
  // If this call remembered the vector again, it would remember the guard itself, and removal
  // could not bring the BIOS handler back.
  SetPrintScreen(false);
  EXPECT_EQ(Pc.VectorWrites[5], 1u);
  SetPrintScreen(true);
  SetPrintScreen(true);
  EXPECT_EQ(Pc.VectorWrites[5], 2u);
  EXPECT_EQ(GetInterruptVector(5), BiosHandler);
}

// The headless host takes the machine's own Print Screen as a screenshot into the dumps.
TEST(HeadlessPrintScreen, DumpsTheScreenUnlessHeldOff) {
  TempDir temp;
  std::filesystem::path dir = temp.Path;
  HeadlessHost host;
  std::string error;
  ASSERT_TRUE(host.Configure("", dir.c_str(), false, error)) << error;
  AttachHost(&host);
  ResetMachine({});
  PressPrintScreen();
  SetPrintScreen(false);
  PressPrintScreen();
  SetPrintScreen(true);
  PressPrintScreen();
  // Of three presses the middle one is held off and uses up no number, so the third becomes 0002.
  EXPECT_TRUE(std::filesystem::exists(dir / "0001-prtsc.txt"));
  EXPECT_TRUE(std::filesystem::exists(dir / "0002-prtsc.txt"));
  EXPECT_FALSE(std::filesystem::exists(dir / "0003-prtsc.txt"));
  StartTestMachine();  // the test host again for the tests that follow
}

}  // namespace
