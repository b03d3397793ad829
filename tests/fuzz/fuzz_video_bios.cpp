// Any sequence of palette and character generator calls (int 10h AH=10h and 11h, with fonts and
// palettes from outside files in their tables), VGA register writes, video memory accesses and
// mode sets. The services must read and write no more of the caller's tables than their
// documented register use names (each table here is allocated at exactly that size), and the
// display drawn after every step must be whole: 400 scan lines of the columns' cells.
//
// Input: a count n (at most 64), n records of 6 bytes (kind, then five operands), then the bytes
// the tables are filled from.
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/Machine.h"
#include "platform/pc/Pc.h"
#include "platform/pc/Render.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/support/TestMachine.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  FuzzFail("fuzz_video_bios", what);
}

struct TableSource {
  const uint8_t* Bytes;
  size_t Size;
  size_t At = 0;
  std::vector<uint8_t> Take(size_t count) {
    std::vector<uint8_t> table(count);
    for (size_t i = 0; i < count && Size; ++i) table[i] = Bytes[At++ % Size];
    return table;
  }
};

// The entries a Dac block call reaches: CX from BX on, not past 255.
size_t DacEntries(const Registers& r) {
  return r.bx >= 256 ? 0 : static_cast<size_t>(r.cx < 256 - r.bx ? r.cx : 256 - r.bx);
}

void Palette(const uint8_t* op, TableSource& source) {
  Registers r;
  r.ax = static_cast<uint16_t>(0x1000 | op[0]);
  r.bx = static_cast<uint16_t>(op[1] | (op[2] & 1) << 8);
  r.cx = static_cast<uint16_t>(op[3] | (op[4] & 1) << 8);
  r.dx = static_cast<uint16_t>(op[4] << 8);
  std::vector<uint8_t> table, buffer;
  switch (op[0]) {
    case 0x02:
      table = source.Take(17);
      break;
    case 0x12:
      table = source.Take(DacEntries(r) * 3);
      break;
    case 0x09:
      buffer.resize(17);
      break;
    case 0x17:
      buffer.resize(DacEntries(r) * 3);
      break;
    default:
      break;
  }
  r.Table = table.empty() ? nullptr : table.data();
  r.Buffer = buffer.empty() ? nullptr : buffer.data();
  CallInterrupt(0x10, r);
}

void Font(const uint8_t* op, TableSource& source) {
  Registers r;
  r.ax = static_cast<uint16_t>(0x1100 | op[0]);
  r.bx = static_cast<uint16_t>(op[1] | op[2] << 8);
  r.cx = static_cast<uint16_t>(op[3] | (op[4] & 1) << 8);
  r.dx = op[4] >> 1;
  std::vector<uint8_t> table;
  if ((op[0] & 0xEF) == 0x00 && r.dx < 256) {
    const size_t glyphs = r.cx < 256 - r.dx ? r.cx : 256 - r.dx;
    table = source.Take(glyphs * r.Bh());
  }
  r.Table = table.empty() ? nullptr : table.data();
  CallInterrupt(0x10, r);
  if (op[0] == 0x30 && r.Table == nullptr && r.Bh() <= 7) Fail("no font pointer");
}

void CheckDisplay() {
  Frame frame;
  RenderDisplay(frame, 0);
  if (frame.Pixels.size() != static_cast<size_t>(frame.Width) * frame.Height) {
    Fail("a frame of the wrong size");
  }
  if (!InTextMode()) return;
  const TextLook look = DisplayTextLook(0);
  if (frame.Height != 400 || frame.Width != TextColumns() * TextCellWidth(look)) {
    Fail("a text frame that is not 400 lines of whole cells");
  }
  if (TextRows() * TextColumns() * 2 > 0x8000) Fail("more rows than text memory holds");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t records = data[0] % 65;
  if (size < 1 + records * 6) return 0;
  StartTestMachine();
  TableSource source{data + 1 + records * 6, size - 1 - records * 6};
  static const uint8_t kModes[] = {0x03, 0x07, 0x83, 0x01, 0x12, 0x13};
  for (size_t i = 0; i < records; ++i) {
    const uint8_t* record = data + 1 + i * 6;
    const uint8_t* op = record + 1;
    switch (record[0] % 5) {
      case 0:
        Palette(op, source);
        break;
      case 1:
        Font(op, source);
        break;
      case 2: {
        const uint16_t port = (op[0] & 1) ? 0x3CE : 0x3C4;
        OutPort(port, op[1]);
        OutPort(static_cast<uint16_t>(port + 1), op[2]);
        break;
      }
      case 3: {
        const uint16_t segment = (op[0] & 1) ? 0xB800 : 0xA000;
        const uint16_t offset = static_cast<uint16_t>(op[1] | op[2] << 8);
        if (op[0] & 2) {
          PokeByte(segment, offset, op[3]);
        } else {
          (void)PeekByte(segment, offset);
        }
        break;
      }
      default: {
        Registers r;
        r.ax = kModes[op[0] % sizeof kModes];
        CallInterrupt(0x10, r);
        break;
      }
    }
    CheckDisplay();
  }
  return 0;
}
