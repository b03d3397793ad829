// The module file: header, sample headers, order list, "M.K.", patterns, sample data. All
// 16-bit values are big-endian and sample lengths count 16-bit words.
#include "tools/lumivox-demo/ModWriter.h"

#include <algorithm>

namespace {

// Turns a Module into the bytes of a module file by appending each part to one string in file
// order. The fields have fixed widths, so short names and unused slots are padded rather than
// skipped. WriteMod and ModPlaybackRate both take their periods from this table through ModPeriod,
// which keeps the notes in the file in step with the rate samples are made for. Each row of twelve
// is one octave, so the period halves from 856 to 428 to 214.
constexpr int kPeriods[36] = {856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
                              428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
                              214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};

void PutText(std::string& out, const std::string& text, size_t width) {
  for (size_t i = 0; i < width; ++i) out += i < text.size() ? text[i] : '\0';
}

void PutWord(std::string& out, size_t value) {
  out += static_cast<char>((value >> 8) & 0xFF);
  out += static_cast<char>(value & 0xFF);
}

}  // namespace

int ModPeriod(int note) {
  // Notes outside the table take its nearest end; -1 would become 856, which is why WriteMod tests
  // for an empty cell first.
  return kPeriods[std::clamp(note, 0, 35)];
}

double ModPlaybackRate(int note) {
  return 7093789.2 / (ModPeriod(note) * 2.0);
}

std::string WriteMod(const Module& module) {
  std::string out;
  PutText(out, module.Title, 20);
  for (int i = 0; i < 31; ++i) {
    ModSample empty;
    const ModSample& s = i < static_cast<int>(module.Samples.size()) ? module.Samples[i] : empty;
    PutText(out, s.Name, 22);
    PutWord(out, s.Data.size() / 2);
    out += '\0';  // finetune
    out += static_cast<char>(std::clamp(s.Volume, 0, 64));
    if (s.LoopLength >= 2) {
      PutWord(out, s.LoopStart / 2);
      PutWord(out, s.LoopLength / 2);
    } else {
      PutWord(out, 0);
      PutWord(out, 1);  // one word: no loop
    }
  }
  out += static_cast<char>(module.Order.size());
  out += static_cast<char>(127);
  for (int i = 0; i < 128; ++i) {
    out += static_cast<char>(i < static_cast<int>(module.Order.size()) ? module.Order[i] : 0);
  }
  out += "M.K.";
  // The number of patterns is not stored: readers take it from the highest entry in the order
  // table, so Patterns must hold exactly that number plus one.
  for (const ModPattern& p : module.Patterns) {
    for (int row = 0; row < kModRows; ++row) {
      for (int ch = 0; ch < kModChannels; ++ch) {
        const ModCell& c = p.Cells[row][ch];
        int period = c.Note >= 0 ? ModPeriod(c.Note) : 0;
        // The sample number is split over two bytes: sample 18, note 24 (period 214), effect 12
        // and parameter 32 give 10 D6 2C 20 in hex.
        out += static_cast<char>((c.Sample & 0xF0) | ((period >> 8) & 0x0F));
        out += static_cast<char>(period & 0xFF);
        out += static_cast<char>(((c.Sample & 0x0F) << 4) | (c.Effect & 0x0F));
        out += static_cast<char>(c.Param & 0xFF);
      }
    }
  }
  for (const ModSample& s : module.Samples) {
    // The headers count words but this writes every byte, so each length must be even for the next
    // sample to start where readers look.
    out.append(reinterpret_cast<const char*>(s.Data.data()), s.Data.size());
  }
  return out;
}
