// The window that shows the emulated display: made hidden when the host starts (so that a run
// that never presents a frame never shows one), shown at the first presented frame, the picture
// at 4:3 in the largest whole multiple of 640x480 that fits, black bars around it, and a switch
// between windowed and full screen.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "host/common/PictureScaling.h"
#include "platform/pc/PictureScaler.h"
#include "platform/pc/Render.h"

// Where the picture goes in a drawable area of the given size: the largest multiple of 640x480
// that fits, centred; an area smaller than 640x480 gets the largest 4:3 rectangle that fits.
SDL_Rect FitPicture(int areaWidth, int areaHeight);

// Where a pixel-scaled frame goes: the largest whole multiple that fits (at least 1), centred.
SDL_Rect PixelPicture(int areaWidth, int areaHeight, int frameWidth, int frameHeight);

// The window's first size: twice 640x480 where the usable screen area allows it, else once.
void ChooseWindowSize(int usableWidth, int usableHeight, int& width, int& height);

// The rectangle (inclusive) where two frames of one size differ; false when they are equal.
bool ChangedRectangle(const Frame& before, const Frame& after, int& left, int& top, int& right,
                      int& bottom);

class SdlWindow {
 public:
  SdlWindow() = default;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;
  ~SdlWindow() { Close(); }

  // Makes the hidden window (and its renderer where a graphics card draws); false with a message.
  bool Create(std::string& error, PictureScaling scaling = PictureScaling::Sharp);
  bool Shown() const { return Visible; }
  // Draws a frame and puts it on screen, showing the window first if it is still hidden; whole:
  // the window lost its contents (exposed, resized), so everything is drawn again.
  void Present(const Frame& frame, bool whole);
  // Puts the picture last presented on screen again with the Dac as it is now, when nothing but
  // the Dac changed since (a fade): the display's Dac entry numbers are drawn and scaled once,
  // and each step only maps them through the Dac. False when the window is not shown.
  bool PresentColours(int64_t nowMicros);
  void ToggleFullScreen();
  void Close();

 private:
  bool MakeWindow(int width, int height, Uint32 rendererFlags, std::string& error);
  bool PrepareTextures(int frameWidth, int frameHeight, const SDL_Rect& place);
  void PresentWithRenderer(const Frame& frame);
  void PresentOnSurface(const Frame& frame, bool whole);

  SDL_Window* Window = nullptr;
  SDL_Renderer* Renderer = nullptr;
  SDL_Texture* Source = nullptr;    // the frame as it is, drawn with nearest dots
  SDL_Texture* Enlarged = nullptr;  // the frame at whole multiples, smoothed onto the picture
  int SourceWidth = 0, SourceHeight = 0;
  int EnlargedWidth = 0, EnlargedHeight = 0;
  bool Visible = false;
  PictureScaling Scaling = PictureScaling::Sharp;
  SDL_Rect PlaceFor(int areaWidth, int areaHeight, const Frame& frame) const;
  // Without a graphics card the frame is scaled here, straight into the window's surface, and
  // only the part that changed is scaled and sent: a rasteriser on the processor would cost many
  // times more for the same picture.
  bool ScaleOnProcessor = false;
  PictureScaler Scaler;
  Frame Drawn;  // the frame on the surface
  SDL_Rect DrawnPlace{0, 0, 0, 0};
  SDL_Rect WindowedPlace{0, 0, 0, 0};  // the window's place and size before the full screen
  std::vector<uint32_t> Converted;     // the picture, for a surface of another pixel format
  // The last presented picture as Dac entry numbers, and (on the processor) scaled for Place.
  bool IndicesDrawn = false;
  IndexFrame Indices;
  SDL_Rect IndicesPlace{0, 0, 0, 0};
  Frame Mapped;  // the entries through the Dac, for a graphics card's texture
};
