// Arbitrary bytes through AnsiOutput in a window the input chooses, in writes of the input's
// sizes, perhaps with a second window halfway. After every write the cursor is inside the
// window, no cell outside it has changed, and the interpreter's state is well formed; at the
// end a known sequence still works. The same input through the video BIOS path (and, for some
// inputs, with a retrace wait per store) must leave exactly the same screen and state.
//
// Input: 4 bytes of window, 2 of cursor, 1 attribute, 1 of flags, 1 of write size, 4 bytes of a
// second window, then the characters.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "console/AnsiInterpreter.h"
#include "console/AnsiOutput.h"
#include "console/TextConsole.h"
#include "platform/pc/Pc.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/support/ScreenSnapshot.h"
#include "tests/support/TestMachine.h"

namespace {

constexpr size_t kHeader = 13;

[[noreturn]] void Fail(const char* what) {
  FuzzFail("fuzz_ansi", what);
}

TextWindowRecord WindowFrom(const uint8_t* d) {
  int left = 1 + d[0] % 80;
  int right = left + d[1] % (81 - left);
  int top = 1 + d[2] % 25;
  int bottom = top + d[3] % (26 - top);
  return {uint8_t(left), uint8_t(top), uint8_t(right), uint8_t(bottom)};
}

bool Inside(const TextWindowRecord& w, int column, int row) {
  return column >= w.Left && column <= w.Right && row >= w.Top && row <= w.Bottom;
}

void CheckAfterWrite(const std::vector<uint8_t>& before, uint8_t lastChar) {
  const TextWindowRecord& w = Console.TextWindow;
  int column, row;
  CursorAt(column, row);
  if (!Inside(w, column, row)) Fail("the hardware cursor left the window");
  uint8_t biosColumn, biosRow;
  ReadCursorPosition(biosColumn, biosRow);
  if (biosColumn != column || biosRow != row) Fail("the BIOS cursor and the hardware differ");
  // Outside the window: the rows above and below it whole, and each window row's two sides.
  const uint8_t* now = Pc.TextMemory;
  const uint8_t* was = before.data();
  auto same = [&](int left, int top, int cells) {
    size_t at = static_cast<size_t>(((top - 1) * 80 + left - 1) * 2);
    return cells <= 0 || std::memcmp(now + at, was + at, static_cast<size_t>(cells) * 2) == 0;
  };
  bool unchanged = same(1, 1, (w.Top - 1) * 80) && same(1, w.Bottom + 1, (25 - w.Bottom) * 80);
  for (int r = w.Top; r <= w.Bottom && unchanged; ++r) {
    unchanged = same(1, r, w.Left - 1) && same(w.Right + 1, r, 80 - w.Right);
  }
  if (!unchanged) Fail("a cell outside the window changed");
  const AnsiInterpreterState& s = AnsiInterpreter;
  for (int i = 0; i < s.ParamText.Length; ++i) {
    char c = s.ParamText.Chars[i];
    if (!((c >= '0' && c <= '9') || c == ';')) Fail("parameter text holds something else");
  }
  if (s.PreviousChar != lastChar) Fail("the previous character is not the last written");
  if (!Pc.InterruptsEnabled) Fail("interrupts left disabled");
  if (AnsiOutput.Fill != 0) Fail("characters left in the buffer after a write");
}

ScreenSnapshot Play(const uint8_t* data, size_t size, bool direct, bool snowGuard) {
  StartTestMachine();
  for (size_t i = 0; i < sizeof Pc.TextMemory; ++i) {
    Pc.TextMemory[i] = static_cast<uint8_t>(i * 7 + (i >> 8));
  }
  Console.DirectScreenWrites = direct;
  Console.SnowGuard = snowGuard;
  TextWindowRecord w = WindowFrom(data);
  SetTextWindow(w.Left, w.Top, w.Right, w.Bottom);
  if (Console.TextWindow.Left != w.Left || Console.TextWindow.Bottom != w.Bottom) {
    Fail("a fitting window was refused");
  }
  MoveCursor(uint8_t(1 + data[4] % (w.Right - w.Left + 1)),
             uint8_t(1 + data[5] % (w.Bottom - w.Top + 1)));
  Console.TextAttribute = data[6];
  Console.NormalAttribute = static_cast<uint8_t>(data[6] ^ 0x5A);
  const uint8_t flags = data[7];
  const size_t writeSize = 1 + data[8] % 300u;
  const uint8_t* text = data + kHeader;
  const size_t length = size - kHeader;
  const size_t half = (flags & 4) ? length / 2 : length;  // where the second window begins

  std::vector<uint8_t> start(Pc.TextMemory, Pc.TextMemory + sizeof Pc.TextMemory);
  std::vector<uint8_t> before = start;
  auto writeAll = [&](const uint8_t* from, size_t count) {
    for (size_t done = 0; done < count;) {
      size_t n = std::min(writeSize, count - done);
      AnsiWrite(std::string_view(reinterpret_cast<const char*>(from + done), n));
      done += n;
      CheckAfterWrite(before, from[done - 1]);
    }
  };
  writeAll(text, half);
  if (flags & 4) {
    TextWindowRecord second = WindowFrom(data + 9);
    SetTextWindow(second.Left, second.Top, second.Right, second.Bottom);
    before.assign(Pc.TextMemory, Pc.TextMemory + sizeof Pc.TextMemory);
  }
  writeAll(text + half, length - half);

  // Whatever state the text left, a cancel character, an attribute reset and a home position
  // bring the interpreter back to known ground.
  AnsiWrite("\x18\x1b[0m\x1b[1;1HZ");
  CheckAfterWrite(before, 'Z');
  const TextWindowRecord& now = Console.TextWindow;
  if (Console.TextAttribute != 0x07) Fail("the attribute reset did not apply");
  if (now.Left != now.Right || now.Top != now.Bottom) {
    size_t i = static_cast<size_t>(((now.Top - 1) * 80 + now.Left - 1) * 2);
    if (Pc.TextMemory[i] != 'Z' || Pc.TextMemory[i + 1] != 0x07) Fail("the probe went astray");
  }

  if (std::memcmp(Pc.TextMemory + 4000, start.data() + 4000, sizeof Pc.TextMemory - 4000) != 0) {
    Fail("text memory beyond the screen changed");
  }

  return TakeScreenSnapshot();
}

void ExpectSame(const ScreenSnapshot& a, const ScreenSnapshot& b, const char* path) {
  std::string difference = SnapshotDifference(a, b);
  if (!difference.empty()) {
    std::fprintf(stderr, "fuzz_ansi: the %s path differs: %s\n", path, difference.c_str());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size <= kHeader || size > 8192) return 0;
  ScreenSnapshot direct = Play(data, size, true, false);
  ExpectSame(direct, Play(data, size, false, false), "BIOS");
  // A store per retrace polls the status register many times a cell: some short inputs only.
  if ((data[7] & 3) == 3 && size <= 512) {
    ExpectSame(direct, Play(data, size, true, true), "retrace-synchronised");
  }
  return 0;
}
