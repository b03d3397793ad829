// Fitting a picture into the 320x200 screen with its shape kept: the screen shows 320x200 on a
// 4:3 display, so its pixels are 1.2 times taller than wide, and a picture of square pixels is
// made that much flatter. Area averaging where it shrinks, nearest pixels where it grows (so
// that pixel art stays sharp), black bars around what it does not fill.
#pragma once

#include "media/Picture.h"

// The size the picture takes on the screen.
void FitOnScreen(const RgbPicture& picture, int& width, int& height);
// The picture scaled to width x height.
RgbPicture ScalePicture(const RgbPicture& picture, int width, int height);
