// Screenshots of the display.
#include "host/sdl/Screenshot.h"

#include <sys/stat.h>

#include <cstdlib>

#include "picturefile/PngWriter.h"
#include "platform/pc/Render.h"

namespace {

// A symbolic link to a directory counts, as stat follows links; null or empty gives false.
bool IsDirectory(const char* path) {
  struct stat s;
  return path && *path && stat(path, &s) == 0 && S_ISDIR(s.st_mode);
}

}  // namespace

std::string NextScreenshotPath(const std::string& directory) {
  std::string prefix = directory.empty() ? "" : directory + "/";
  for (int n = 1;; ++n) {
    std::string path = prefix + "lumivox-screenshot-" + std::to_string(n) + ".png";
    struct stat s;
    // lstat also finds a dangling link, so its number is skipped; any failure, even a missing
    // directory, ends the search.
    if (lstat(path.c_str(), &s) != 0) return path;
  }
}

bool SaveScreenshot(int64_t nowMicros, std::string& path) {
  const char* pictures = std::getenv("XDG_PICTURES_DIR");
  // Set before anything is written, so that callers can name the file when the write fails.
  path = NextScreenshotPath(IsDirectory(pictures) ? pictures : "");
  Frame frame;
  RenderDisplay(frame, nowMicros);
  return WritePngFile(path.c_str(), frame.Width, frame.Height, frame.Pixels.data());
}
