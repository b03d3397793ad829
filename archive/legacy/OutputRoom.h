// The output buffer of an old-method decoder, grown as the output arrives (a stated size is no
// promise, so a damaged member that claims megabytes is given room for what its data decode
// to), and the copy from its window that the sliding-window methods share.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// The most one step of a decoder writes (a shrink string is at most 8 KiB).
constexpr size_t kLargestStep = size_t(1) << 16;

// The room given before decoding: what data of that size usually decode to, at most expected.
inline void StartRoom(std::vector<uint8_t>& out, size_t size, size_t expected) {
  out.clear();
  size_t guess = size < (SIZE_MAX - kLargestStep) / 8 ? size * 8 + kLargestStep : SIZE_MAX;
  out.reserve(std::min(expected, guess));
}

// Before each step: room for the largest step, never beyond expected.
inline void KeepRoom(std::vector<uint8_t>& out, size_t expected) {
  if (out.capacity() - out.size() >= kLargestStep || out.capacity() >= expected) return;
  out.reserve(std::min(expected, std::max(out.capacity() * 2, out.size() + kLargestStep)));
}

// Appends `length` bytes copied from `distance` back in the output, a byte at a time so that a
// copy may overlap what it writes; before the start of the output the window holds zeros.
inline void CopyFromWindow(std::vector<uint8_t>& out, size_t distance, size_t length) {
  size_t at = out.size();
  out.resize(at + length);
  uint8_t* p = out.data();
  size_t i = 0;
  for (; i < length && distance > at + i; ++i) p[at + i] = 0;
  for (; i < length; ++i) p[at + i] = p[at + i - distance];
}
