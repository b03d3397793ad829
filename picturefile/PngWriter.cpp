// The PNG chunk writer: each frame's rows packed, held and compressed whole by libdeflate (or
// streamed through zlib past the hold limit), the data in IDAT chunks, or fdAT chunks after the
// first frame.
#include "picturefile/PngWriter.h"

#include <libdeflate.h>

#include <cerrno>
#include <cstring>
#include <iterator>
#include <new>
#include <system_error>
#include <thread>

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

// The filtering that compresses best for the kind of rows (PngRows.h), and those that the
// smallest compression tries.
PngFiltering UsualFiltering(bool rgb) {
  return rgb ? PngFiltering::SubOrRepeat : PngFiltering::None;
}
// Frames of more row data than this try their filterings in turn rather than side by side.
constexpr size_t kSideBySideTrials = size_t{16} << 20;
constexpr PngFiltering kTried[] = {PngFiltering::None, PngFiltering::NoneOrRepeat,
                                   PngFiltering::SubOrRepeat, PngFiltering::LeastPerRow};

// Memory left uninitialised: a frame's rows and its compressed data are written before they
// are read, and memory touched only then costs no time in pages it never needs.
std::unique_ptr<uint8_t[]> Uninitialised(size_t size) {
  return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[size]);
}

// One zlib stream of size bytes by libdeflate at level into out (its size in outSize); false
// when memory runs out.
bool CompressWhole(const uint8_t* data, size_t size, int level, std::unique_ptr<uint8_t[]>& out,
                   size_t& outSize) {
  libdeflate_compressor* compressor = libdeflate_alloc_compressor(level);
  if (!compressor) return false;
  const size_t bound = libdeflate_zlib_compress_bound(compressor, size);
  out = Uninitialised(bound);
  outSize = out ? libdeflate_zlib_compress(compressor, data, size, out.get(), bound) : 0;
  libdeflate_free_compressor(compressor);
  return outSize > 0;
}

}  // namespace

int PngWriter::BitDepthFor(size_t colours) {
  if (colours <= 2) return 1;
  if (colours <= 4) return 2;
  if (colours <= 16) return 4;
  return 8;
}

PngWriter::PngWriter(std::FILE* file, int width, int height, std::vector<uint32_t> palette,
                     PngCompression compression)
    : File(file), Palette(std::move(palette)), Compression(compression) {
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
                           uint16_t delayDenominator) {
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
  Pending = 0;
  FrameWidth = width;
  FrameHeight = height;
  RowsSeen = 0;
  RowBytes = PngRowBytes(width, Depth, Rgb());
  Held = RowBytes * static_cast<size_t>(height) <= Compression.HoldLimit;
  if (Held) {
    HeldRows = Uninitialised((RowBytes + 1) * static_cast<size_t>(height));
    if (!HeldRows) Failure = "out of memory";
    return;
  }
  Rows.assign(RowBytes, 0);
  Above.assign(RowBytes, 0);
  Filtered.assign(RowBytes + 1, 0);
  Stream = z_stream{};
  if (deflateInit(&Stream, Compression.Smallest ? Z_BEST_COMPRESSION : kPngStreamLevel) != Z_OK) {
    Failure = "out of memory";
    return;
  }
  StreamOpen = true;
  Stream.next_out = Compressed.data() + 4;
  Stream.avail_out = static_cast<uInt>(Compressed.size() - 4);
}

void PngWriter::WriteRow(const uint32_t* values) {
  if (RowsSeen >= FrameHeight) return;
  if (Held) {
    if (HeldRows) {
      PackPngRow(values, FrameWidth, Depth, Rgb(), &HeldRows[(RowBytes + 1) * RowsSeen + 1]);
    }
    ++RowsSeen;
    return;
  }
  if (!StreamOpen) return;
  PackPngRow(values, FrameWidth, Depth, Rgb(), Rows.data());
  FilterPngRow(Rows.data(), RowsSeen++ ? Above.data() : nullptr, RowBytes, Rgb() ? 3 : 1,
               UsualFiltering(Rgb()), Filtered.data());
  Rows.swap(Above);
  Deflate(Filtered.data(), Filtered.size(), Z_NO_FLUSH);
}

void PngWriter::EndFrame() {
  if (Held) {
    CompressHeldFrame();
    Held = false;
  } else if (StreamOpen) {
    Deflate(nullptr, 0, Z_FINISH);
    deflateEnd(&Stream);
    StreamOpen = false;
  }
  FlushData();
}

// The frame's rows filtered and compressed whole: in place in the usual filtering, or in each of
// those tried, the smallest kept.
void PngWriter::CompressHeldFrame() {
  if (!HeldRows) return;
  // Rows never written are blank.
  const size_t stride = RowBytes + 1;
  for (int y = RowsSeen; y < FrameHeight; ++y) std::memset(&HeldRows[stride * y], 0, stride);
  const size_t size = stride * static_cast<size_t>(FrameHeight);
  const int bytesPerDot = Rgb() ? 3 : 1;
  std::unique_ptr<uint8_t[]> best;
  size_t bestSize = 0;
  if (!Compression.Smallest) {
    FilterPngRows(HeldRows.get(), RowBytes, FrameHeight, bytesPerDot, UsualFiltering(Rgb()),
                  HeldRows.get());
    if (!CompressWhole(HeldRows.get(), size, kPngDeflateLevel, best, bestSize)) {
      Failure = "out of memory";
    }
  } else {
    // Each filtering on a thread of its own (they only read the rows), the smallest kept; a
    // large frame's in turn, so that its memory holds one filtering at a time.
    struct Trial {
      std::unique_ptr<uint8_t[]> Data;
      size_t Size = 0;
    };
    constexpr size_t kTrials = std::size(kTried);
    Trial trials[kTrials];
    auto run = [&](size_t i) {
      std::unique_ptr<uint8_t[]> filtered = Uninitialised(size);
      if (!filtered) return;
      FilterPngRows(HeldRows.get(), RowBytes, FrameHeight, bytesPerDot, kTried[i], filtered.get());
      CompressWhole(filtered.get(), size, kPngSmallestLevel, trials[i].Data, trials[i].Size);
    };
    std::vector<std::thread> threads;
    for (size_t i = 1; i < kTrials; ++i) {
      if (size > kSideBySideTrials) {
        run(i);
        continue;
      }
      try {
        threads.emplace_back(run, i);
      } catch (const std::system_error&) {
        run(i);  // no thread to be had: here, in turn
      }
    }
    run(0);
    for (std::thread& thread : threads) thread.join();
    for (Trial& trial : trials) {
      if (trial.Size > 0 && (!best || trial.Size < bestSize)) {
        best = std::move(trial.Data), bestSize = trial.Size;
      }
    }
    if (!best) Failure = "out of memory";
  }
  HeldRows.reset();
  if (best) WriteData(best.get(), bestSize);
}

void PngWriter::WriteData(const uint8_t* data, size_t size) {
  while (size > 0) {
    const size_t room = Compressed.size() - 4 - Pending;
    const size_t n = size < room ? size : room;
    std::memcpy(Compressed.data() + 4 + Pending, data, n);
    Pending += n;
    data += n;
    size -= n;
    if (Pending == Compressed.size() - 4) FlushData();
  }
}

bool PngWriter::Finish() {
  if (Held || StreamOpen) EndFrame();
  WriteChunk("IEND", nullptr, 0);
  if (Failure.empty() && std::fflush(File) != 0) Failure = std::strerror(errno);
  return Failure.empty();
}

void PngWriter::Deflate(const uint8_t* data, size_t size, int flush) {
  Stream.next_in = const_cast<Bytef*>(data);
  Stream.avail_in = static_cast<uInt>(size);
  for (;;) {
    const int result = deflate(&Stream, flush);
    Pending = Compressed.size() - 4 - Stream.avail_out;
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
  if (Pending > 0) {
    if (FramesBegun <= 1) {
      WriteChunk("IDAT", Compressed.data() + 4, Pending);
    } else {
      Put32(Compressed.data(), Sequence++);
      WriteChunk("fdAT", Compressed.data(), Pending + 4);
    }
  }
  Pending = 0;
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
                    uint16_t delayDenominator, std::string& error, PngCompression compression) {
  const size_t dots = static_cast<size_t>(width) * height;
  ColourTable table;
  bool indexed = true;
  for (const uint32_t* frame : frames) indexed = indexed && table.Add(frame, dots);
  PngWriter png(file, width, height, indexed ? table.Colours : std::vector<uint32_t>{},
                compression);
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
