// The PNG chunk writer: each frame's rows packed and filtered, deflated into IDAT chunks, or
// fdAT chunks after the first frame.
#include "picturefile/PngWriter.h"

#include <cerrno>
#include <cstring>

#include "picturefile/ColourTable.h"

namespace {

// The picture's data leaves in chunks of this size.
constexpr size_t kChunkData = 256 * 1024;

void Put32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}

// Several dots a byte, the leftmost in the high bits.
template <int kBits>
void PackDots(const uint32_t* values, int width, uint8_t* out) {
  constexpr int kPerByte = 8 / kBits;
  const int whole = width / kPerByte;
  for (int i = 0; i < whole; ++i, values += kPerByte) {
    uint32_t byte = 0;
    for (int k = 0; k < kPerByte; ++k) byte = (byte << kBits) | values[k];
    out[i] = static_cast<uint8_t>(byte);
  }
  if (const int rest = width - whole * kPerByte) {
    uint32_t byte = 0;
    for (int k = 0; k < rest; ++k) byte = (byte << kBits) | values[k];
    out[whole] = static_cast<uint8_t>(byte << (kBits * (kPerByte - rest)));
  }
}

}  // namespace

PngRowPacker::PngRowPacker(int width, int bitDepth, bool rgb)
    : Width(width), BitDepth(bitDepth), Rgb(rgb) {
  const size_t bytes =
      rgb ? static_cast<size_t>(width) * 3 : (static_cast<size_t>(width) * bitDepth + 7) / 8;
  Row.assign(bytes + 1, 0);
  Previous.assign(bytes, 0);
  UpRow.assign(bytes + 1, 0);
  UpRow[0] = 2;
}

const std::vector<uint8_t>& PngRowPacker::Pack(const uint32_t* values) {
  uint8_t* out = Row.data() + 1;
  if (Rgb) {
    // Filter 1: each byte less the same colour's byte of the dot to the left.
    Row[0] = 1;
    uint32_t left = 0;
    for (int x = 0; x < Width; ++x) {
      const uint32_t v = values[x];
      out[0] = static_cast<uint8_t>((v >> 16) - (left >> 16));
      out[1] = static_cast<uint8_t>((v >> 8) - (left >> 8));
      out[2] = static_cast<uint8_t>(v - left);
      out += 3;
      left = v;
    }
  } else {
    Row[0] = 0;
    switch (BitDepth) {
      case 8:
        for (int x = 0; x < Width; ++x) out[x] = static_cast<uint8_t>(values[x]);
        break;
      case 4:
        PackDots<4>(values, Width, out);
        break;
      case 2:
        PackDots<2>(values, Width, out);
        break;
      default:
        PackDots<1>(values, Width, out);
        break;
    }
  }
  // Filtered alike, rows are alike: the same row again goes as filter 2, all zeros.
  if (HavePrevious && std::memcmp(Previous.data(), Row.data() + 1, Previous.size()) == 0) {
    return UpRow;
  }
  std::memcpy(Previous.data(), Row.data() + 1, Previous.size());
  HavePrevious = true;
  return Row;
}

int PngWriter::BitDepthFor(size_t colours) {
  if (colours <= 2) return 1;
  if (colours <= 4) return 2;
  if (colours <= 16) return 4;
  return 8;
}

PngWriter::PngWriter(std::FILE* file, int width, int height, std::vector<uint32_t> palette)
    : File(file), Palette(std::move(palette)) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (std::fwrite(kSignature, 1, 8, File) != 8) Failure = std::strerror(errno);
  Depth = Palette.empty() ? 8 : BitDepthFor(Palette.size());
  uint8_t header[13];
  Put32(header, static_cast<uint32_t>(width));
  Put32(header + 4, static_cast<uint32_t>(height));
  header[8] = static_cast<uint8_t>(Depth);
  header[9] = Palette.empty() ? 2 : 3;       // RGB or indexed
  header[10] = header[11] = header[12] = 0;  // deflate, adaptive filters, not interlaced
  WriteChunk("IHDR", header, sizeof header);
  if (!Palette.empty()) {
    std::vector<uint8_t> entries;
    for (uint32_t rgb : Palette) {
      entries.push_back(static_cast<uint8_t>(rgb >> 16));
      entries.push_back(static_cast<uint8_t>(rgb >> 8));
      entries.push_back(static_cast<uint8_t>(rgb));
    }
    WriteChunk("PLTE", entries.data(), entries.size());
  }
  Compressed.resize(4 + kChunkData);
}

PngWriter::~PngWriter() {
  if (StreamOpen) deflateEnd(&Stream);
}

void PngWriter::Animate(int frames, int plays) {
  Animated = true;
  uint8_t control[8];
  Put32(control, static_cast<uint32_t>(frames));
  Put32(control + 4, static_cast<uint32_t>(plays));
  WriteChunk("acTL", control, sizeof control);
}

void PngWriter::BeginFrame(int x, int y, int width, int height, uint16_t delayNumerator,
                           uint16_t delayDenominator, bool compressedElsewhere) {
  if (Animated) {
    uint8_t control[26];
    Put32(control, Sequence++);
    Put32(control + 4, static_cast<uint32_t>(width));
    Put32(control + 8, static_cast<uint32_t>(height));
    Put32(control + 12, static_cast<uint32_t>(x));
    Put32(control + 16, static_cast<uint32_t>(y));
    Put16(control + 20, delayNumerator);
    Put16(control + 22, delayDenominator);
    control[24] = 0;  // the frame stays as drawn
    control[25] = 0;  // its dots replace what was there
    WriteChunk("fcTL", control, sizeof control);
  }
  ++FramesBegun;
  Held = 0;
  Packer.clear();
  if (compressedElsewhere) return;
  Packer.emplace_back(width, Depth, Palette.empty());
  Stream = z_stream{};
  if (deflateInit(&Stream, kPngCompressionLevel) != Z_OK) {
    Failure = "out of memory";
    return;
  }
  StreamOpen = true;
  Stream.next_out = Compressed.data() + 4;
  Stream.avail_out = static_cast<uInt>(Compressed.size() - 4);
}

void PngWriter::WriteRow(const uint32_t* values) {
  if (!StreamOpen) return;
  const std::vector<uint8_t>& row = Packer[0].Pack(values);
  Deflate(row.data(), row.size(), Z_NO_FLUSH);
}

void PngWriter::WriteData(const uint8_t* data, size_t size) {
  while (size > 0) {
    const size_t room = Compressed.size() - 4 - Held;
    const size_t n = size < room ? size : room;
    std::memcpy(Compressed.data() + 4 + Held, data, n);
    Held += n;
    data += n;
    size -= n;
    if (Held == Compressed.size() - 4) FlushData();
  }
}

void PngWriter::EndFrame() {
  if (StreamOpen) {
    Deflate(nullptr, 0, Z_FINISH);
    deflateEnd(&Stream);
    StreamOpen = false;
  }
  FlushData();
}

bool PngWriter::Finish() {
  if (StreamOpen) EndFrame();
  WriteChunk("IEND", nullptr, 0);
  if (Failure.empty() && std::fflush(File) != 0) Failure = std::strerror(errno);
  return Failure.empty();
}

void PngWriter::Deflate(const uint8_t* data, size_t size, int flush) {
  Stream.next_in = const_cast<Bytef*>(data);
  Stream.avail_in = static_cast<uInt>(size);
  for (;;) {
    const int result = deflate(&Stream, flush);
    Held = Compressed.size() - 4 - Stream.avail_out;
    if (Stream.avail_out == 0) {
      FlushData();
      continue;
    }
    if (flush == Z_FINISH ? result == Z_STREAM_END : Stream.avail_in == 0) break;
    if (result != Z_OK && result != Z_BUF_ERROR) {
      Failure = "compression failed";
      break;
    }
  }
}

// The data so far as one chunk: IDAT in the first frame, fdAT after it, with its sequence
// number in the four bytes kept free before the data.
void PngWriter::FlushData() {
  if (Held > 0) {
    if (FramesBegun <= 1) {
      WriteChunk("IDAT", Compressed.data() + 4, Held);
    } else {
      Put32(Compressed.data(), Sequence++);
      WriteChunk("fdAT", Compressed.data(), Held + 4);
    }
  }
  Held = 0;
  Stream.next_out = Compressed.data() + 4;
  Stream.avail_out = static_cast<uInt>(Compressed.size() - 4);
}

void PngWriter::WriteChunk(const char* type, const uint8_t* data, size_t size) {
  if (!Failure.empty()) return;
  uint8_t head[8];
  Put32(head, static_cast<uint32_t>(size));
  std::memcpy(head + 4, type, 4);
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
  if (size) crc = crc32(crc, data, static_cast<uInt>(size));
  uint8_t tail[4];
  Put32(tail, static_cast<uint32_t>(crc));
  if (std::fwrite(head, 1, 8, File) != 8 || (size && std::fwrite(data, 1, size, File) != size) ||
      std::fwrite(tail, 1, 4, File) != 4) {
    Failure = std::strerror(errno);
  }
}

bool WritePngFrames(std::FILE* file, int width, int height,
                    const std::vector<const uint32_t*>& frames, uint16_t delayNumerator,
                    uint16_t delayDenominator, std::string& error) {
  const size_t dots = static_cast<size_t>(width) * height;
  ColourTable table;
  bool indexed = true;
  for (const uint32_t* frame : frames) indexed = indexed && table.Add(frame, dots);
  PngWriter png(file, width, height, indexed ? table.Colours : std::vector<uint32_t>{});
  if (frames.size() > 1) png.Animate(static_cast<int>(frames.size()), 0);
  std::vector<uint32_t> row(width);
  for (const uint32_t* frame : frames) {
    png.BeginFrame(0, 0, width, height, delayNumerator, delayDenominator);
    for (int y = 0; y < height; ++y) {
      const uint32_t* values = &frame[static_cast<size_t>(y) * width];
      if (indexed) {
        for (int x = 0; x < width; ++x) row[x] = table.Number(values[x]);
        values = row.data();
      }
      png.WriteRow(values);
    }
    png.EndFrame();
  }
  if (!png.Finish()) error = png.Error();
  return error.empty();
}

bool WritePngFile(const char* path, int width, int height, const uint32_t* pixels,
                  std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = std::string("cannot write ") + path + ": " + why;
    return false;
  };
  std::FILE* f = std::fopen(path, "wb");
  if (!f) return fail(std::strerror(errno));
  std::string why;
  const bool written = WritePngFrames(f, width, height, {pixels}, 1, 1, why);
  // The writer has flushed its bytes; a close can still fail (a full disk over NFS).
  const bool closed = std::fclose(f) == 0;
  if (!written) return fail(why);
  if (!closed) return fail(std::strerror(errno));
  return true;
}
