// The page's canvas: a rendered display drawn into it dot for dot (the page scales it to 4:3
// with black bars), the same pictures the window and the dumps draw.
#pragma once

#include <cstdint>

#include "platform/pc/Render.h"

// Renders the display at the moment and draws it into the canvas.
void PaintCanvas(int64_t nowMicros);
// The same for the display's inputs captured at the moment (CaptureDisplayInputs): when they
// differ from the last painted ones in the Dac alone, the picture is not drawn again.
void PaintDisplay(const DisplayInputs& inputs, int64_t nowMicros);
