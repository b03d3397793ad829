// PCX pictures written by ImageMagick, and the pictures of the corpus, against what ImageMagick
// itself reads from them: the kinds the display supports give the same pixels, the others
// their message, and none of them crashes. Skipped where ImageMagick (or the corpus) is absent.
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "gfx/Palette.h"
#include "gfx/Pcx.h"
#include "platform/pc/Pc.h"
#include "platform/pc/Render.h"
#include "tests/support/Corpus.h"
#include "tests/support/Prerequisites.h"
#include "tests/support/RunLumivox.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestMachine.h"

namespace {

bool HaveImageMagick() {
  return std::system("convert -version >/dev/null 2>&1") == 0;
}

bool RunQuietly(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

struct ImPicture {
  int Width = 0, Height = 0;
  std::vector<uint32_t> Pixels;  // 0x00RRGGBB
  bool Clean = false;            // read without a complaint
  uint32_t At(int x, int y) const { return Pixels[static_cast<size_t>(y) * Width + x]; }
};

// What ImageMagick reads from a file, through a PPM of 8-bit components.
bool ReadWithImageMagick(const std::string& path, const TempDir& dir, ImPicture& picture) {
  std::string ppm = dir / "im.ppm", log = dir / "im.log";
  std::string command = "convert '" + path + "[0]' -depth 8 '" + ppm + "' 2>'" + log + "'";
  int status = std::system(command.c_str());
  std::ifstream in(ppm, std::ios::binary);
  std::string magic;
  int maxValue = 0;
  if (!(in >> magic >> picture.Width >> picture.Height >> maxValue) || magic != "P6" ||
      maxValue != 255) {
    return false;
  }
  in.get();
  std::vector<unsigned char> rgb(static_cast<size_t>(picture.Width) * picture.Height * 3);
  in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
  if (!in) return false;
  picture.Pixels.resize(rgb.size() / 3);
  for (size_t i = 0; i < picture.Pixels.size(); ++i) {
    picture.Pixels[i] = (rgb[i * 3] << 16) | (rgb[i * 3 + 1] << 8) | rgb[i * 3 + 2];
  }
  std::ifstream logIn(log);
  std::stringstream complaints;
  complaints << logIn.rdbuf();
  picture.Clean = status == 0 && complaints.str().empty();
  std::remove(ppm.c_str());
  return true;
}

int ScreenWidth() {
  return Pc.Vga.Mode == 4 || Pc.Vga.Mode == 19 ? 320 : 640;
}

// 6-bit components of a displayed 8-bit colour (the display widens v to its top bits repeated).
uint32_t SixBits(uint32_t rgb) {
  auto back = [](uint32_t v) { return v >> 2; };
  return back(rgb >> 16) << 16 | back((rgb >> 8) & 255) << 8 | back(rgb & 255);
}

uint32_t Shifted(uint32_t rgb, int shift, int scale) {
  return ((rgb >> 16) >> shift) * scale << 16 | (((rgb >> 8) & 255) >> shift) * scale << 8 |
         ((rgb & 255) >> shift) * scale;
}

uint32_t RgbAt(const std::string& bytes, size_t offset) {
  auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(bytes[offset + i])); };
  return b(0) << 16 | b(1) << 8 | b(2);
}

// The file's own colour for a colour number: the trailer's in 256-colour files (when it has
// one), the header's otherwise. Zero-based; false when the file has none.
bool FileColour(const std::string& bytes, int value, uint32_t& rgb) {
  if (PcxHeader.BitsPerPixel == 8) {
    if (bytes.size() < 128 + 769 || bytes[bytes.size() - 769] != 12) return false;
    rgb = RgbAt(bytes, bytes.size() - 768 + static_cast<size_t>(value) * 3);
  } else {
    rgb = RgbAt(bytes, 16 + static_cast<size_t>(value) * 3);
  }
  return true;
}

// The screen against ImageMagick's pixels. ImageMagick shows 1-bit pictures in white (0) and
// black (1) whatever their header says, the others in the file's own colours, except that it
// looks for the 256 colours right behind the image data only: where it took them from
// elsewhere, its colours must stand one for one for the colour numbers. Where the mode shows the
// file's colours exactly (6 bits in modes 18 and 19, 2-bit levels in mode 16), the display shows
// them. Rows the picture does not cover stay colour 0.
void ExpectSameAsImageMagick(const ImPicture& im, const std::string& bytes) {
  Frame frame;
  RenderDisplay(frame, 0);
  const bool oneBit = PcxHeader.BitsPerPixel == 1 && PcxHeader.NPlanes == 1;
  std::map<int, uint32_t> meaning;
  std::map<uint32_t, int> numberOf;
  int width = std::min(im.Width, ScreenWidth());
  int compared = 0, fileColoursSeen = 0;
  for (int y = 0; y <= MaxRow; ++y) {
    int row = y - PcxHeader.Ymin;
    for (int x = 0; x < ScreenWidth(); ++x) {
      int value = GraphicsPixel(x, y);
      if (row < 0 || row >= im.Height) {
        ASSERT_EQ(value, 0) << "outside the picture at " << x << "," << y;
        continue;
      }
      if (x >= width) continue;
      uint32_t read = im.At(x, row);
      ASSERT_EQ(meaning.emplace(value, read).first->second, read)
          << "colour number " << value << " at " << x << "," << y;
      numberOf.emplace(read, value);
      ++compared;
      uint32_t own = 0;
      bool hasOwn = FileColour(bytes, value, own);
      if (oneBit) {
        ASSERT_EQ(read, value ? 0x000000u : 0xFFFFFFu) << "at " << x << "," << y;
      } else if (hasOwn && read == own) {
        ++fileColoursSeen;
      }
      if (PcxHeader.Version != 5 || !hasOwn) continue;
      uint32_t shown = SixBits(frame.Pixels[static_cast<size_t>(y) * frame.Width + x]);
      if (Pc.Vga.Mode == 18 || Pc.Vga.Mode == 19) {
        ASSERT_EQ(shown, Shifted(own, 2, 1)) << "colour at " << x << "," << y;
      } else if (Pc.Vga.Mode == 16) {
        ASSERT_EQ(shown, Shifted(own, 6, 21)) << "colour at " << x << "," << y;
      }
    }
  }
  EXPECT_GT(compared, 0);
  if (oneBit) return;
  if (PcxHeader.BitsPerPixel == 8 && fileColoursSeen != compared) {
    EXPECT_EQ(numberOf.size(), meaning.size()) << "ImageMagick's own colours, one per number";
  } else {
    EXPECT_EQ(fileColoursSeen, compared) << "pixels in the file's colours as ImageMagick reads";
  }
}

// Shows the picture as the program does: drawn, then faded in.
void ShowAndFadeIn(const std::string& path) {
  StartTestMachine();
  ReadDacPalette();
  StartupPalette = TargetPalette;
  ShowPcx(MakeShortString(path));
  if (!InTextMode()) FadeIn();
}

std::string ScreenMessage() {
  std::string row = RowText(1);
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

struct MadeByImageMagick {
  const char* Name;
  const char* Command;  // writes OUT.pcx (from IN.png when it begins with a PNG step)
  int Mode;             // 0: refused with the wrong-format message
};

const MadeByImageMagick kMade[] = {
    {"256 colours, full screen", "convert logo: -resize 320x200! -colors 256 OUT.pcx", 19},
    {"256 colours, narrow", "convert rose: -colors 100 OUT.pcx", 19},
    {"256 colours, wider and taller", "convert logo: -colors 64 OUT.pcx", 19},
    {"2 colours, 636 wide",
     "convert logo: -resize 636x180! -monochrome png8:IN.png && convert IN.png OUT.pcx", 6},
    {"2 colours, taller",
     "convert rose: -resize 640x300! -monochrome png8:IN.png && "
     "convert IN.png OUT.pcx",
     6},
    {"24-bit colour", "convert rose: OUT.pcx", 0},
    {"32-bit colour", "convert rose: -alpha set -channel A -evaluate set 50% OUT.pcx", 0},
};

std::string Replace(std::string text, const std::string& what, const std::string& with) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) {
    text.replace(at, what.size(), with);
    at += with.size();
  }
  return text;
}

TEST(PcxImageMagick, PicturesWrittenByImageMagickShowTheSamePixels) {
  if (!HaveImageMagick()) SKIP_WITHOUT("ImageMagick's convert is not installed");
  TempDir dir;
  for (const MadeByImageMagick& m : kMade) {
    SCOPED_TRACE(m.Name);
    std::string out = dir / "made.pcx";
    std::string command = Replace(Replace(m.Command, "OUT", dir / "made"), "IN", dir / "made");
    ASSERT_TRUE(RunQuietly(command)) << command;
    ShowAndFadeIn(out);
    if (m.Mode == 0) {
      EXPECT_EQ(ScreenMessage(), kPcxWrongFormat);
      continue;
    }
    ASSERT_FALSE(InTextMode()) << ScreenMessage();
    ASSERT_EQ(Pc.Vga.Mode, m.Mode);
    ImPicture im;
    ASSERT_TRUE(ReadWithImageMagick(out, dir, im));
    ExpectSameAsImageMagick(im, ReadFileBytes(out));
  }
}

// The kind a header names, as the display sees it.
struct HeaderKind {
  bool Readable = false, Valid = false, Supported = false, WellFormed = false;
};

HeaderKind KindOf(const std::string& bytes) {
  HeaderKind k;
  if (bytes.size() < 128) return k;
  k.Readable = true;
  auto byte = [&bytes](int i) { return static_cast<uint8_t>(bytes[static_cast<size_t>(i)]); };
  auto word = [&](int i) { return static_cast<int16_t>(byte(i) | byte(i + 1) << 8); };
  k.Valid = byte(0) == 10 && byte(2) == 1;
  int bits = byte(3), planes = byte(65), width = word(8) - word(4) + 1;
  int bytesPerLine = static_cast<uint16_t>(word(66));
  k.Supported =
      (planes == 4 && bits == 1) || (planes == 1 && (bits == 1 || bits == 2 || bits == 8));
  k.Supported = k.Supported && width > 0 && planes * bytesPerLine <= 4000 - 62;
  k.WellFormed = bytesPerLine * 8 >= width * bits;
  return k;
}

TEST(PcxImageMagick, CorpusPicturesShowAsImageMagickReadsThemOrGiveTheirMessage) {
  std::string folder = CorpusFolder("pcx");
  DIR* d = opendir(folder.c_str());
  if (!d) SKIP_WITHOUT(CorpusMissing("pcx"));
  std::vector<std::string> names;
  while (dirent* e = readdir(d)) {
    std::string n = e->d_name;
    std::string lower = n;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower.size() > 4 && lower.substr(lower.size() - 4) == ".pcx") names.push_back(n);
  }
  closedir(d);
  std::sort(names.begin(), names.end());
  ASSERT_FALSE(names.empty());
  bool imageMagick = HaveImageMagick();
  TempDir dir;
  int comparedFiles = 0;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    std::string path = folder + "/" + name;
    std::string bytes = ReadFileBytes(path);
    HeaderKind kind = KindOf(bytes);
    ShowAndFadeIn(path);
    if (!kind.Readable) {
      EXPECT_EQ(ScreenMessage(), "Error reading file - " + path.substr(0, 80));
      continue;
    }
    if (!kind.Valid) {
      EXPECT_EQ(ScreenMessage(), kPcxNotValid);
      continue;
    }
    if (!kind.Supported) {
      EXPECT_EQ(ScreenMessage(), kPcxWrongFormat);
      continue;
    }
    if (InTextMode()) {
      // Only a 256-colour file too short for its colour trailer is refused among these.
      EXPECT_EQ(ScreenMessage(), "Error reading file - " + path.substr(0, 80));
      EXPECT_LT(bytes.size(), 128u + 769u);
      continue;
    }
    ImPicture im;
    if (!imageMagick || !kind.WellFormed || !ReadWithImageMagick(path, dir, im) || !im.Clean) {
      continue;  // shown; ImageMagick has nothing sound to compare with
    }
    ExpectSameAsImageMagick(im, bytes);
    ++comparedFiles;
  }
  if (imageMagick) {
    EXPECT_GT(comparedFiles, 0);
  }
}

}  // namespace
