// The window, its renderer and the scaling of the emulated picture. Modes whose frame is not
// 640x480 (720x400 and 640x400 text, 320x200, 640x350, 640x200) are shown at 4:3 too: the frame is
// first enlarged by whole multiples with sharp dots to at least the picture's size, then smoothed
// down onto it, which keeps the dots crisp without uneven rows and columns. A graphics card does
// this with two textures; without one (only the software renderer, or OpenGL on a rasteriser
// that runs on the processor) the part of the frame that changed is scaled on the processor in
// one pass, straight into the window's surface, and only that part is sent to the display.
#include "host/sdl/SdlWindow.h"

#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "host/sdl/LoadedLibraries.h"

namespace {

bool SameRect(const SDL_Rect& a, const SDL_Rect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// Whether the machine has a device for direct rendering (/dev/dri's nodes): without one, OpenGL
// can only run on a rasteriser on the processor, and starting it to find that out maps its
// libraries (tens of megabytes that stay mapped after it closes) and costs most of a start.
bool HasRenderingDevice() {
  DIR* dri = opendir("/dev/dri");
  if (!dri) return false;
  bool found = false;
  while (const dirent* entry = readdir(dri)) {
    if (std::strncmp(entry->d_name, "card", 4) == 0 ||
        std::strncmp(entry->d_name, "renderD", 7) == 0) {
      found = true;
      break;
    }
  }
  closedir(dri);
  return found;
}

// Whether the renderer draws on the processor.
bool DrawsOnProcessor(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0) return true;
  if (info.flags & SDL_RENDERER_SOFTWARE) return true;
  if (std::strncmp(info.name, "opengl", 6) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned int);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString ? getString(0x1F01) : nullptr;  // GL_RENDERER
  if (!name) return false;
  const char* text = reinterpret_cast<const char*>(name);
  for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"}) {
    if (std::strstr(text, software)) return true;
  }
  return false;
}

// Draws the picture at place in the window's surface (cleared first when whole) and sends what
// changed, everything when whole: draw(picture, pitch, x, y, w, h) writes the picture (pitch in
// pixels) and gives the rectangle it changed, false for none. A surface of another pixel format
// is drawn through a picture of its own and converted. False when the surface cannot be locked.
template <typename Draw>
bool DrawOnSurface(SDL_Window* window, SDL_Surface* surface, const SDL_Rect& place, bool whole,
                   std::vector<uint32_t>& converted, Draw draw) {
  const bool direct = surface->format->format == SDL_PIXELFORMAT_RGB888 ||
                      surface->format->format == SDL_PIXELFORMAT_ARGB8888;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
  if (whole) SDL_memset4(surface->pixels, 0, surface->pitch / 4 * surface->h);
  uint32_t* picture;
  int pitch;
  if (direct) {
    picture = static_cast<uint32_t*>(surface->pixels) + place.y * (surface->pitch / 4) + place.x;
    pitch = surface->pitch / 4;
  } else {
    converted.resize(static_cast<size_t>(place.w) * place.h);
    picture = converted.data();
    pitch = place.w;
  }
  int x = 0, y = 0, w = 0, h = 0;
  const bool drawn = draw(picture, pitch, x, y, w, h);
  if (drawn && !direct) {
    uint8_t* to = static_cast<uint8_t*>(surface->pixels) + (place.y + y) * surface->pitch +
                  (place.x + x) * surface->format->BytesPerPixel;
    SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGB888, picture + y * pitch + x, pitch * 4,
                      surface->format->format, to, surface->pitch);
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (whole) {
    SDL_UpdateWindowSurface(window);
  } else if (drawn) {
    // Only what changed is sent (a fade leaves the black of a picture alone).
    SDL_Rect changed{place.x + x, place.y + y, w, h};
    SDL_UpdateWindowSurfaceRects(window, &changed, 1);
  }
  return true;
}

}  // namespace

SDL_Rect FitPicture(int areaWidth, int areaHeight) {
  int k = std::min(areaWidth / 640, areaHeight / 480);
  int width = 640 * k, height = 480 * k;
  if (k == 0) {
    width = std::min(areaWidth, areaHeight * 4 / 3);
    height = width * 3 / 4;
  }
  return SDL_Rect{(areaWidth - width) / 2, (areaHeight - height) / 2, width, height};
}

SDL_Rect PixelPicture(int areaWidth, int areaHeight, int frameWidth, int frameHeight) {
  int k = std::max(1, std::min(areaWidth / frameWidth, areaHeight / frameHeight));
  int width = frameWidth * k, height = frameHeight * k;
  return SDL_Rect{(areaWidth - width) / 2, (areaHeight - height) / 2, width, height};
}

SDL_Rect SdlWindow::PlaceFor(int areaWidth, int areaHeight, const Frame& frame) const {
  if (Scaling == PictureScaling::Pixel) {
    return PixelPicture(areaWidth, areaHeight, frame.Width, frame.Height);
  }
  return FitPicture(areaWidth, areaHeight);
}

void ChooseWindowSize(int usableWidth, int usableHeight, int& width, int& height) {
  int k = std::min(usableWidth / 640, usableHeight / 480) >= 2 ? 2 : 1;
  width = 640 * k;
  height = 480 * k;
}

bool ChangedRectangle(const Frame& before, const Frame& after, int& left, int& top, int& right,
                      int& bottom) {
  const int width = after.Width;
  top = -1;
  for (int y = 0; y < after.Height; ++y) {
    const uint32_t* a = &before.Pixels[static_cast<size_t>(y) * width];
    const uint32_t* b = &after.Pixels[static_cast<size_t>(y) * width];
    if (std::memcmp(a, b, width * sizeof(uint32_t)) == 0) continue;
    if (top < 0) {
      top = y;
      left = width;
      right = -1;
    }
    bottom = y;
    int first = 0, last = width - 1;
    while (a[first] == b[first]) ++first;
    while (a[last] == b[last]) --last;
    left = std::min(left, first);
    right = std::max(right, last);
  }
  return top >= 0;
}

bool SdlWindow::Create(std::string& error, PictureScaling scaling) {
  Scaling = scaling;
  Scaler.SetSmooth(scaling == PictureScaling::Smooth);
  SDL_Rect usable{0, 0, 1280, 960};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, 1280, 960};
  int width = 0, height = 0;
  ChooseWindowSize(usable.w, usable.h, width, height);
  // The software renderer draws straight into the window's own surface.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  const char* chosen = std::getenv("SDL_RENDER_DRIVER");
  bool driverChosen = chosen && *chosen;
  if (!driverChosen && !HasRenderingDevice()) {
    ScaleOnProcessor = true;
    return MakeWindow(width, height, 0, error);
  }
  if (!MakeWindow(width, height, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE, error) &&
      !MakeWindow(width, height, SDL_RENDERER_SOFTWARE, error)) {
    return false;
  }
  if (driverChosen || !DrawsOnProcessor(Renderer)) return true;
  // Drawing on the processor: the window's own surface, without a renderer, costs least.
  Close();
  ScaleOnProcessor = true;
  return MakeWindow(width, height, 0, error);
}

bool SdlWindow::MakeWindow(int width, int height, Uint32 rendererFlags, std::string& error) {
  Window = SDL_CreateWindow("Lumivox", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                            height, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  if (!Window) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(Window, 320, 240);
  if (rendererFlags == 0) return true;
  Renderer = SDL_CreateRenderer(Window, -1, rendererFlags);
  if (!Renderer) {
    error = std::string("cannot draw in the window: ") + SDL_GetError();
    Close();
    return false;
  }
  // The renderer has loaded its GL driver: it stays loaded (also when this window goes).
  KeepLoadedLibraries();
  return true;
}

bool SdlWindow::PrepareTextures(int frameWidth, int frameHeight, const SDL_Rect& place) {
  if (!Source || frameWidth != SourceWidth || frameHeight != SourceHeight) {
    if (Source) SDL_DestroyTexture(Source);
    Source = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                               frameWidth, frameHeight);
    if (!Source) return false;
    SDL_SetTextureScaleMode(Source, SDL_ScaleModeNearest);
    SourceWidth = frameWidth;
    SourceHeight = frameHeight;
  }
  int width = frameWidth * ((place.w + frameWidth - 1) / frameWidth);
  int height = frameHeight * ((place.h + frameHeight - 1) / frameHeight);
  bool exact = width == place.w && height == place.h;
  if (exact || Scaling == PictureScaling::Smooth || !SDL_RenderTargetSupported(Renderer)) {
    if (Enlarged) SDL_DestroyTexture(Enlarged);
    Enlarged = nullptr;
    SDL_SetTextureScaleMode(Source, exact ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    return true;
  }
  SDL_SetTextureScaleMode(Source, SDL_ScaleModeNearest);
  if (!Enlarged || width != EnlargedWidth || height != EnlargedHeight) {
    if (Enlarged) SDL_DestroyTexture(Enlarged);
    Enlarged = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, width,
                                 height);
    if (Enlarged) SDL_SetTextureScaleMode(Enlarged, SDL_ScaleModeLinear);
    EnlargedWidth = width;
    EnlargedHeight = height;
  }
  return true;
}

void SdlWindow::Present(const Frame& frame, bool whole) {
  if (!Window || frame.Width <= 0 || frame.Height <= 0) return;
  if (!Visible) {
    SDL_ShowWindow(Window);
    Visible = true;
    whole = true;
  }
  IndicesDrawn = false;
  if (ScaleOnProcessor) {
    PresentOnSurface(frame, whole);
  } else {
    PresentWithRenderer(frame);
  }
}

void SdlWindow::PresentWithRenderer(const Frame& frame) {
  if (!Renderer) return;
  int areaWidth = 0, areaHeight = 0;
  SDL_GetRendererOutputSize(Renderer, &areaWidth, &areaHeight);
  SDL_Rect place = PlaceFor(areaWidth, areaHeight, frame);
  SDL_SetRenderDrawColor(Renderer, 0, 0, 0, 255);
  if (!PrepareTextures(frame.Width, frame.Height, place)) {
    SDL_RenderClear(Renderer);
    SDL_RenderPresent(Renderer);
    return;
  }
  SDL_UpdateTexture(Source, nullptr, frame.Pixels.data(), frame.Width * 4);
  if (Enlarged) {
    SDL_SetRenderTarget(Renderer, Enlarged);
    SDL_RenderCopy(Renderer, Source, nullptr, nullptr);
    SDL_SetRenderTarget(Renderer, nullptr);
  }
  SDL_RenderClear(Renderer);
  SDL_RenderCopy(Renderer, Enlarged ? Enlarged : Source, nullptr, &place);
  SDL_RenderPresent(Renderer);
}

void SdlWindow::PresentOnSurface(const Frame& frame, bool whole) {
  SDL_Surface* surface = SDL_GetWindowSurface(Window);
  if (!surface) return;
  SDL_Rect place = PlaceFor(surface->w, surface->h, frame);
  if (place.w <= 0 || place.h <= 0) return;
  whole = whole || !SameRect(place, DrawnPlace) || frame.Width != Drawn.Width ||
          frame.Height != Drawn.Height;
  int left = 0, top = 0, right = frame.Width - 1, bottom = frame.Height - 1;
  if (!whole && !ChangedRectangle(Drawn, frame, left, top, right, bottom)) return;
  auto scale = [&](uint32_t* picture, int pitch, int& x, int& y, int& w, int& h) {
    return Scaler.ScaleChanged(frame, left, top, right, bottom, place.w, place.h, picture, pitch, x,
                               y, w, h);
  };
  if (!DrawOnSurface(Window, surface, place, whole, Converted, scale)) return;
  Drawn = frame;
  DrawnPlace = place;
}

bool SdlWindow::PresentColours(int64_t nowMicros) {
  if (!Window || !Visible) return false;
  uint32_t colours[256];
  DacColours(colours);
  const bool fresh = !IndicesDrawn;
  if (fresh) RenderDisplayIndices(Indices, nowMicros);
  if (!ScaleOnProcessor) {
    IndicesDrawn = true;
    Mapped.Width = Indices.Width;
    Mapped.Height = Indices.Height;
    Mapped.Pixels.resize(Indices.Indices.size());
    for (size_t i = 0; i < Indices.Indices.size(); ++i) {
      Mapped.Pixels[i] = colours[Indices.Indices[i]];
    }
    PresentWithRenderer(Mapped);
    return true;
  }
  SDL_Surface* surface = SDL_GetWindowSurface(Window);
  if (!surface) return false;
  SDL_Rect place = PlaceFor(surface->w, surface->h, Frame{Indices.Width, Indices.Height, {}});
  if (place.w <= 0 || place.h <= 0) return false;
  bool whole = !SameRect(place, DrawnPlace);
  if (fresh || !SameRect(place, IndicesPlace)) {
    Scaler.ScaleIndices(Indices, place.w, place.h);
    IndicesPlace = place;
  }
  IndicesDrawn = true;
  if (whole) Scaler.ForgetMapped();
  auto map = [&](uint32_t* picture, int pitch, int& x, int& y, int& w, int& h) {
    return Scaler.MapIndices(colours, picture, pitch, x, y, w, h);
  };
  if (!DrawOnSurface(Window, surface, place, whole, Converted, map)) return false;
  // The next full present draws everything: the frame it compares with is no longer shown.
  Drawn = Frame{};
  DrawnPlace = place;
  return true;
}

void SdlWindow::ToggleFullScreen() {
  if (!Window) return;
  bool full = SDL_GetWindowFlags(Window) & SDL_WINDOW_FULLSCREEN;
  if (!full) {
    SDL_GetWindowPosition(Window, &WindowedPlace.x, &WindowedPlace.y);
    SDL_GetWindowSize(Window, &WindowedPlace.w, &WindowedPlace.h);
  }
  SDL_SetWindowFullscreen(Window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
  if (full && WindowedPlace.w > 0) {
    // Without a window manager nothing puts the window back where it was (it comes back lower
    // by the height a decoration would have): its own place and size are set again.
    SDL_SetWindowSize(Window, WindowedPlace.w, WindowedPlace.h);
    SDL_SetWindowPosition(Window, WindowedPlace.x, WindowedPlace.y);
  }
}

void SdlWindow::Close() {
  if (Enlarged) SDL_DestroyTexture(Enlarged);
  if (Source) SDL_DestroyTexture(Source);
  if (Renderer) SDL_DestroyRenderer(Renderer);
  if (Window) SDL_DestroyWindow(Window);
  Enlarged = Source = nullptr;
  Renderer = nullptr;
  Window = nullptr;
  Visible = false;
  Drawn = Frame{};
  DrawnPlace = SDL_Rect{0, 0, 0, 0};
  IndicesDrawn = false;
}
