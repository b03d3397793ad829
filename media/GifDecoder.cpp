// GIF through giflib, from memory: the first image of the file composed onto its logical screen
// (black where the image does not cover it or is transparent), interlaced images put in order.
// The sizes are checked before anything is allocated for them.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "media/PictureDecoders.h"

namespace {

struct MemorySource {
  const uint8_t* Data;
  size_t Size, Position;
};

int ReadFromMemory(GifFileType* gif, GifByteType* into, int wanted) {
  auto* source = static_cast<MemorySource*>(gif->UserData);
  const size_t n = std::min(static_cast<size_t>(wanted), source->Size - source->Position);
  std::memcpy(into, source->Data + source->Position, n);
  source->Position += n;
  return static_cast<int>(n);
}

// giflib names only the errors it knows and gives a null pointer for the others (a defect it
// found inside an image, for one).
std::string GifError(int error) {
  const char* text = GifErrorString(error);
  return text ? text : "error " + std::to_string(error);
}

struct GifCloser {
  GifFileType* Gif;
  ~GifCloser() {
    int error = 0;
    if (Gif) DGifCloseFile(Gif, &error);
  }
};

bool ReadImage(GifFileType* gif, int transparent, RgbPicture& picture, std::string& reason) {
  const GifImageDesc& desc = gif->Image;
  if (!PictureSizeAllowed(desc.Width, desc.Height, reason)) return false;
  const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
  if (!map) {
    reason = "GIF image without colours";
    return false;
  }
  if (picture.Width == 0) {  // a screen of no size: the image's own
    picture.Width = desc.Width;
    picture.Height = desc.Height;
    picture.Rgb.assign(static_cast<size_t>(picture.Width) * picture.Height * 3, 0);
  }
  std::vector<GifPixelType> line(static_cast<size_t>(desc.Width));
  // Interlaced images come in four passes of rows: every 8th from 0, from 4, every 4th from 2,
  // every 2nd from 1.
  const int starts[4] = {0, 4, 2, 1}, steps[4] = {8, 8, 4, 2};
  const int passes = desc.Interlace ? 4 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    const int start = desc.Interlace ? starts[pass] : 0, step = desc.Interlace ? steps[pass] : 1;
    for (int row = start; row < desc.Height; row += step) {
      if (DGifGetLine(gif, line.data(), desc.Width) != GIF_OK) {
        reason = std::string("GIF cut short: ") + GifError(gif->Error);
        return false;
      }
      const int y = desc.Top + row;
      if (y < 0 || y >= picture.Height) continue;
      for (int column = 0; column < desc.Width; ++column) {
        const int x = desc.Left + column;
        const int index = line[static_cast<size_t>(column)];
        if (x < 0 || x >= picture.Width || index == transparent || index >= map->ColorCount) {
          continue;
        }
        uint8_t* rgb = &picture.Rgb[(static_cast<size_t>(y) * picture.Width + x) * 3];
        rgb[0] = map->Colors[index].Red;
        rgb[1] = map->Colors[index].Green;
        rgb[2] = map->Colors[index].Blue;
      }
    }
  }
  return true;
}

}  // namespace

bool DecodeGif(const uint8_t* data, size_t size, RgbPicture& picture, std::string& reason) {
  MemorySource source{data, size, 0};
  int error = 0;
  GifCloser file{DGifOpen(&source, ReadFromMemory, &error)};
  GifFileType* gif = file.Gif;
  if (!gif) {
    reason = std::string("not a readable GIF: ") + GifError(error);
    return false;
  }
  if (gif->SWidth > 0 && gif->SHeight > 0) {
    if (!PictureSizeAllowed(gif->SWidth, gif->SHeight, reason)) return false;
    picture.Width = gif->SWidth;
    picture.Height = gif->SHeight;
    picture.Rgb.assign(static_cast<size_t>(picture.Width) * picture.Height * 3, 0);
  }
  int transparent = -1;
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif, &type) != GIF_OK) {
      reason = std::string("GIF cut short: ") + GifError(gif->Error);
      return false;
    }
    if (type == TERMINATE_RECORD_TYPE) {
      reason = "GIF without an image";
      return false;
    }
    if (type == IMAGE_DESC_RECORD_TYPE) {
      if (DGifGetImageDesc(gif) != GIF_OK) {
        reason = std::string("GIF image unreadable: ") + GifError(gif->Error);
        return false;
      }
      return ReadImage(gif, transparent, picture, reason);
    }
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif, &code, &block) != GIF_OK) {
        reason = std::string("GIF cut short: ") + GifError(gif->Error);
        return false;
      }
      if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
        GraphicsControlBlock control;
        if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) {
          transparent = control.TransparentColor;
        }
      }
      while (block) {
        if (DGifGetExtensionNext(gif, &block) != GIF_OK) {
          reason = std::string("GIF cut short: ") + GifError(gif->Error);
          return false;
        }
      }
    }
  }
}
