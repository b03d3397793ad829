// The shortest colour change the viewer understands: a select-graphic-rendition sequence built
// only of the parameters its escape interpreter acts on (0, 1, 5, 7, 8, 30-37, 40-47), found by
// a search over all 256 attributes. An empty field reads as 0, so a reset costs no digit when
// other parameters follow it; a sequence of no parameters at all would take the screen's
// normal attribute, which is not known, so a lone reset is written "0".
#pragma once

#include <cstdint>
#include <string>

constexpr int kUnknownAttribute = 256;

// The attribute a parameter leaves, as the viewer's interpreter computes it.
uint8_t ApplySgrParameter(uint8_t attribute, int parameter);
// The sequence that turns `from` into `to` (from kUnknownAttribute: whatever stood before, so
// the sequence starts with a reset); empty when from equals to.
const std::string& ShortestSgrChange(int from, uint8_t to);
// Its length in bytes.
int ShortestSgrLength(int from, uint8_t to);
// The lengths from `from` to each of the 256 attributes, for searches that look up many.
const uint8_t* ShortestSgrLengths(int from);
