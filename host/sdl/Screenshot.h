// What the machine's own Print Screen does in the window: the display, as the emulated VGA
// shows it (720x400 in text mode, the mode's size in graphics modes), saved as a PNG named
// lumivox-screenshot-N.png, N the first number not yet taken, in $XDG_PICTURES_DIR when that
// names a directory, else in the current directory.
#pragma once

#include <cstdint>
#include <string>

// The file the next screenshot goes to, in the directory given (empty: the current one).
std::string NextScreenshotPath(const std::string& directory);
// Saves the display at the moment; gives the file's name, or false when it cannot be written.
bool SaveScreenshot(int64_t nowMicros, std::string& path);
