// A WAV file of 16-bit stereo PCM written as it is played: the header is written with the
// right sizes and rate when the file is closed, so the rate may be fixed after the first frames.
// A write that fails (a full disk, a file size limit) is reported once on standard error; the
// frames after it are dropped, and the header counts the frames the file holds whole.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

struct WavWriter {
  std::FILE* File = nullptr;
  uint32_t Frames = 0;  // frames written whole
  std::string Path;
  bool Failed = false;
};

// Creates the file and writes a first header; false with a message when that cannot be done.
bool OpenWav(WavWriter& wav, const std::string& path, std::string& error);
// Appends frames (left, right, ...); frames past the format's 4 GiB limit are dropped.
void WriteWavFrames(WavWriter& wav, const int16_t* stereoFrames, uint32_t frames);
// Writes the header for the frames written at the rate and closes the file.
void CloseWav(WavWriter& wav, int rate);
