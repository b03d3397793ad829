// The settings read from the environment: LUMIVOX_KEYS times up to the virtual clock's range,
// and refusals of LUMIVOX_KEYS and LUMIVOX_MACHINE that stay one line whatever the value holds.
#include <gtest/gtest.h>

#include <string>

#include "host/headless/HeadlessHost.h"
#include "platform/pc/Pc.h"

namespace {

// Texts are handed straight to the parsers, with no environment variable set, and judged by
// acceptance, the parsed time or the exact error. A scripted key is a name with a time in
// milliseconds after an @, and commas separate several. Errors quote just the offending item and
// write control bytes, quotes and bytes beyond ASCII as \xNN, which keeps them on one line.
TEST(ScriptedKeys, TimesCountUpToTheClocksRange) {
  // The limit is the largest int64_t divided by 1000: 9223372036854775 ms still fits when turned
  // into microseconds, and one more would overflow. Leading zeros are accepted; a sign is not.
  struct Case {
    const char* Text;
    bool Accepted;
    int64_t Millis;
  } cases[] = {
      {"Esc@0", true, 0},
      {"Esc@000123", true, 123},
      {"Esc@9223372036854775", true, 9223372036854775},
      {"Esc@9223372036854776", false, 0},
      {"Esc@9223372036854775807", false, 0},
      {"Esc@99999999999999999999999999999999", false, 0},
      {"Esc@", false, 0},
      {"Esc@-1", false, 0},
      {"Esc@1x", false, 0},
      {"@@5", true, 5},  // the key "@" at 5 ms
  };
  for (const Case& c : cases) {
    ScriptedKey key;
    EXPECT_EQ(ParseScriptedKey(c.Text, key), c.Accepted) << c.Text;
    // The time is checked only for an accepted text.
    if (c.Accepted) {
      EXPECT_EQ(key.AtMillis, c.Millis) << c.Text;
    }
  }
}

TEST(OutsideSettings, ARefusalIsOneLineWhateverTheValueHolds) {
  HeadlessHost host;
  std::string error;
  ASSERT_FALSE(host.Configure("Esc,Up\n\x1b[2J", nullptr, false, error));
  EXPECT_EQ(error, "LUMIVOX_KEYS: unknown key \"Up\\x0A\\x1B[2J\"");
  ASSERT_FALSE(host.Configure("Esc@12\n", nullptr, false, error));
  EXPECT_EQ(error,
            "LUMIVOX_KEYS: bad time in \"Esc@12\\x0A\" (milliseconds, at most 9223372036854775)");
  ASSERT_FALSE(host.Configure("Esc@99999999999999999999", nullptr, false, error));
  EXPECT_EQ(error,
            "LUMIVOX_KEYS: bad time in \"Esc@99999999999999999999\" (milliseconds, at most "
            "9223372036854775)");
  MachineProfile profile;
  ASSERT_FALSE(ParseMachineProfile("cpu=386,x\ty=1", profile, error));
  EXPECT_EQ(error, "LUMIVOX_MACHINE: unknown key \"x\\x09y\"");
  ASSERT_FALSE(ParseMachineProfile("display=\"vga\xe9\"", profile, error));
  EXPECT_EQ(error, "LUMIVOX_MACHINE: bad value \"\\x22vga\\xE9\\x22\" for display");
}

}  // namespace
