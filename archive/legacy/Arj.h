// The compression methods of ARJ archives: 1 to 3 (a 26 KiB sliding window whose literals,
// lengths and distances are Huffman coded in blocks, each block sending its code lengths) and 4
// (the same window with fixed, unary-prefixed codes), written from ARJ's published technical
// description.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Decodes `size` bytes of the method (1 to 4) into exactly `expected` bytes in `out`. False,
// with a one-line reason, when the data are malformed or run out first.
bool DecodeArj(int method, const uint8_t* data, size_t size, size_t expected,
               std::vector<uint8_t>& out, std::string& reason);
