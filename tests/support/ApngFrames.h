// The frames of an indexed APNG as a viewer shows them: each frame's rectangle laid over the
// picture as the frames before left it, with the frame's delay.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ApngFrame {
  std::vector<uint32_t> Dots;  // the whole picture, 0x00RRGGBB, as this frame leaves it
  uint16_t DelayNumerator = 0, DelayDenominator = 0;
};

// The picture's frames (one for a plain PNG); false when the bytes are no indexed PNG or APNG
// of the kind lumivox-render writes (frames kept, each replacing its rectangle).
bool ReadApngFrames(const std::string& bytes, int& width, int& height,
                    std::vector<ApngFrame>& frames);
