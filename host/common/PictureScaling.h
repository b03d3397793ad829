// How the window scales the emulated frame onto its picture (LUMIVOX_SCALE).
#pragma once

// Sharp (the default) enlarges by whole multiples with sharp dots and smooths the rest onto the
// 4:3 picture, so that only dots on a seam between two frame dots blend; smooth filters the
// whole picture linearly; pixel uses whole multiples only, the same on both axes, so that every
// dot is a square of the window's pixels and the picture has the frame's own aspect.
enum class PictureScaling { Sharp, Smooth, Pixel };

// Reads LUMIVOX_SCALE's value (null or empty: sharp); false for any other word.
bool ParsePictureScaling(const char* text, PictureScaling& scaling);
