// The WAV file of the audio copy.
#include "platform/pc/WavWriter.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr uint32_t kHeaderBytes = 44;
constexpr uint32_t kFrameBytes = 4;
constexpr uint32_t kMaxFrames = (0xFFFFFFFFu - kHeaderBytes) / kFrameBytes;

void Put16(uint8_t* at, uint32_t v) {
  at[0] = static_cast<uint8_t>(v);
  at[1] = static_cast<uint8_t>(v >> 8);
}

void Put32(uint8_t* at, uint32_t v) {
  Put16(at, v & 0xFFFF);
  Put16(at + 2, v >> 16);
}

void Header(uint8_t* h, uint32_t frames, uint32_t rate) {
  uint32_t data = frames * kFrameBytes;
  std::memcpy(h, "RIFF", 4);
  Put32(h + 4, 36 + data);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  Put32(h + 16, 16);
  Put16(h + 20, 1);  // PCM
  Put16(h + 22, 2);  // stereo
  Put32(h + 24, rate);
  Put32(h + 28, rate * kFrameBytes);
  Put16(h + 32, kFrameBytes);
  Put16(h + 34, 16);
  std::memcpy(h + 36, "data", 4);
  Put32(h + 40, data);
}

// Reports the failure of a write to the copy, once.
void ReportFailure(WavWriter& wav, const char* what) {
  if (wav.Failed) return;
  wav.Failed = true;
  std::fprintf(stderr, "lumivox: LUMIVOX_AUDIO: %s %s: %s\n", what, wav.Path.c_str(),
               std::strerror(errno));
}

}  // namespace

bool OpenWav(WavWriter& wav, const std::string& path, std::string& error) {
  wav = WavWriter{};
  wav.File = std::fopen(path.c_str(), "wb");
  // Unbuffered, so that every write's failure is seen at once and the bytes that reached the
  // file are known.
  uint8_t header[kHeaderBytes];
  Header(header, 0, 0);
  if (!wav.File || std::setvbuf(wav.File, nullptr, _IONBF, 0) != 0 ||
      std::fwrite(header, 1, kHeaderBytes, wav.File) != kHeaderBytes) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    if (wav.File) std::fclose(wav.File);
    wav.File = nullptr;
    return false;
  }
  wav.Path = path;
  return true;
}

void WriteWavFrames(WavWriter& wav, const int16_t* stereoFrames, uint32_t frames) {
  if (!wav.File || wav.Failed) return;
  if (frames > kMaxFrames - wav.Frames) frames = kMaxFrames - wav.Frames;
  // Little-endian samples, whatever the machine.
  uint8_t bytes[4096 * kFrameBytes];
  uint32_t done = 0;
  while (done < frames) {
    uint32_t n = std::min<uint32_t>(frames - done, 4096);
    for (uint32_t i = 0; i < n * 2; ++i) {
      Put16(bytes + i * 2, static_cast<uint16_t>(stereoFrames[done * 2 + i]));
    }
    size_t written = std::fwrite(bytes, 1, n * kFrameBytes, wav.File);
    wav.Frames += static_cast<uint32_t>(written / kFrameBytes);
    if (written < n * kFrameBytes) {
      ReportFailure(wav, "cannot write to");
      return;
    }
    done += n;
  }
}

void CloseWav(WavWriter& wav, int rate) {
  if (!wav.File) return;
  uint8_t header[kHeaderBytes];
  Header(header, wav.Frames, static_cast<uint32_t>(rate));
  // After a failed write the file may end in part of a frame: it ends where its data does.
  if (wav.Failed) {
    [[maybe_unused]] int cut =
        ftruncate(fileno(wav.File), static_cast<off_t>(kHeaderBytes + wav.Frames * kFrameBytes));
  }
  if (std::fseek(wav.File, 0, SEEK_SET) != 0 ||
      std::fwrite(header, 1, kHeaderBytes, wav.File) != kHeaderBytes) {
    ReportFailure(wav, "cannot write the header of");
  }
  if (std::fclose(wav.File) != 0) ReportFailure(wav, "cannot close");
  wav.File = nullptr;
}
