// The page's canvas: a rendered display drawn into it dot for dot (the page scales it to 4:3
// with black bars), the same pictures the window and the dumps draw.
#pragma once

#include <cstdint>

#include "platform/pc/Render.h"

// Renders the display at the moment and draws it into the canvas.
void PaintCanvas(int64_t nowMicros);
// Draws a rendered picture into the canvas.
void PaintFrame(const Frame& frame);
