// The zip methods of the late 1980s that the usual libraries no longer decode: shrink (method
// 1, dynamic LZW with partial clearing), reduce (methods 2 to 5, follower sets and a DLE
// copy code) and implode (method 6, Shannon-Fano coded sliding window), each written from the
// published zip format description.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// True when the zip method is one of these decoders'.
bool IsOldZipMethod(int method);

// Decodes `size` bytes of compressed data of the zip method (1 to 6; the general purpose flags
// choose implode's window and trees) into exactly `expected` bytes in `out`. False, with a
// one-line reason, when the data are malformed or run out first; `out` then holds what was
// decoded. The caller caps `expected`: each decoder allocates at most that much output.
bool DecodeOldZip(int method, uint16_t flags, const uint8_t* data, size_t size, size_t expected,
                  std::vector<uint8_t>& out, std::string& reason);

bool Unshrink(const uint8_t* data, size_t size, size_t expected, std::vector<uint8_t>& out,
              std::string& reason);
// factor 1 to 4 (methods 2 to 5).
bool Unreduce(const uint8_t* data, size_t size, int factor, size_t expected,
              std::vector<uint8_t>& out, std::string& reason);
// bigWindow: an 8 KiB window (general purpose flag bit 1), else 4 KiB; literalTree: the
// literals are coded by a third tree (flag bit 2), else stored as 8 bits.
bool Explode(const uint8_t* data, size_t size, bool bigWindow, bool literalTree, size_t expected,
             std::vector<uint8_t>& out, std::string& reason);
