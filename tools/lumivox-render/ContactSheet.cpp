// Thumbnails by box averaging, titles in the VGA font, the sheet written row by row.
#include "tools/lumivox-render/ContactSheet.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "picturefile/PngWriter.h"

namespace {

// Draws the first screen of each piece, shrinks it to a thumbnail and composes the thumbnails in
// one shared pixel buffer that is written as a single PNG. SheetFiles fixes the order of the
// places, StartContactSheet allocates them, MakeSheetEntry and PlaceSheetEntry fill them in
// whatever order the pieces finish, and WriteContactSheet closes the gaps and adds the titles.
// Layout figures come from ThumbHeight, ThumbPlace and SheetSize, so allocation, placing and
// writing agree as long as they use the same options.
constexpr int kScreenLines = 400, kScreenColumns = 80;
constexpr uint8_t kTitleAttribute = 0x07;  // light grey on black

// One axis of the reduction: for each target dot, the source dots it covers and how much of
// each (in 1/65536ths of the target dot).
struct Cover {
  int First;
  std::vector<uint32_t> Weights;
};

std::vector<Cover> PlanCovers(int from, int to) {
  std::vector<Cover> covers(to);
  for (int i = 0; i < to; ++i) {
    const double start = static_cast<double>(i) * from / to, end = (i + 1.0) * from / to;
    Cover& c = covers[i];
    c.First = static_cast<int>(start);
    // The ceiling leaves out a source dot that only touches the end, and the minimum keeps
    // rounding in the division from reaching past the last source dot.
    const int last = std::min(from - 1, static_cast<int>(std::ceil(end)) - 1);
    uint32_t total = 0;
    for (int s = c.First; s <= last; ++s) {
      const double part = std::min<double>(end, s + 1) - std::max<double>(start, s);
      c.Weights.push_back(static_cast<uint32_t>(std::lround(part / (end - start) * 65536)));
      total += c.Weights.back();
    }
    // Rounding can overshoot: for 720 to 160, dot 0 gets four weights of 14564 and one of 7282,
    // 65538 in all, so the last becomes 7280. The unsigned subtraction wraps, and adding the
    // wrapped value still takes 2 away.
    c.Weights.back() += 65536 - total;  // the weights sum to one exactly
  }
  return covers;
}

// Averages the source (from columns x rows) down to width x height.
void Reduce(const std::vector<uint32_t>& source, int columns, int rows, int width, int height,
            std::vector<uint32_t>& out) {
  const std::vector<Cover> across = PlanCovers(columns, width), down = PlanCovers(rows, height);
  // Across first, into three 16.16 channels a dot.
  std::vector<uint64_t> narrow(static_cast<size_t>(width) * rows * 3);
  for (int y = 0; y < rows; ++y) {
    const uint32_t* from = &source[static_cast<size_t>(y) * columns];
    for (int x = 0; x < width; ++x) {
      uint64_t sum[3] = {};
      for (size_t k = 0; k < across[x].Weights.size(); ++k) {
        const uint32_t rgb = from[across[x].First + k], w = across[x].Weights[k];
        sum[0] += uint64_t{(rgb >> 16) & 255} * w;
        sum[1] += uint64_t{(rgb >> 8) & 255} * w;
        sum[2] += uint64_t{rgb & 255} * w;
      }
      uint64_t* to = &narrow[(static_cast<size_t>(y) * width + x) * 3];
      to[0] = sum[0], to[1] = sum[1], to[2] = sum[2];
    }
  }
  out.assign(static_cast<size_t>(width) * height, 0);
  // Both passes multiply by 16-bit fractions, so a sum here carries 32 fraction bits. Adding half
  // of 2^32 before the shift rounds to nearest, and as the weights sum to one the result stays
  // within 255 and cannot spill into the next channel.
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint64_t sum[3] = {};
      for (size_t k = 0; k < down[y].Weights.size(); ++k) {
        const uint64_t* from = &narrow[((down[y].First + k) * width + x) * 3];
        for (int c = 0; c < 3; ++c) sum[c] += from[c] * down[y].Weights[k];
      }
      uint32_t rgb = 0;
      for (int c = 0; c < 3; ++c) {
        rgb = (rgb << 8) | static_cast<uint32_t>((sum[c] + (uint64_t{1} << 31)) >> 32);
      }
      out[static_cast<size_t>(y) * width + x] = rgb;
    }
  }
}

// Expects a bare file name, not a path, since the fixed names are compared whole; the case is
// ignored.
bool IsCollectionDataFile(const std::string& name) {
  std::string lower = name;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower == "vok.vkp" || lower == "vok2.vkp" || lower == "vok.vkm") return true;
  return lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".drv") == 0;
}

}  // namespace

// The defaults give 160 * 400 / (80 * 9) = 88 lines, rounded down; with Aspect it is 120.
int ThumbHeight(const SheetOptions& options) {
  if (options.Aspect) return options.ThumbWidth * 3 / 4;
  return options.ThumbWidth * kScreenLines / (kScreenColumns * options.DotsPerCell);
}

// With the default options, thumbnail 5 is in column 1 of row 1: x = 8 + 168 = 176 and y = 8 + 116
// = 124, a row being 88 + 4 + 16 + 8 dots high.
void ThumbPlace(const SheetOptions& options, int i, int& x, int& y) {
  x = kSheetGap + (i % options.Columns) * (options.ThumbWidth + kSheetGap);
  y = kSheetGap +
      (i / options.Columns) * (ThumbHeight(options) + kTitleGap + kTitleHeight + kSheetGap);
}

// Fewer pieces than Columns make a narrower sheet, and a count of 0 is measured as one place. Five
// pieces at the defaults take 4 columns and 2 rows, 680x240 dots.
void SheetSize(const SheetOptions& options, int count, int64_t& width, int64_t& height) {
  const int64_t columns = std::max(1, std::min(options.Columns, count));
  const int64_t rows = (std::max(count, 1) + options.Columns - 1) / options.Columns;
  width = kSheetGap + columns * (options.ThumbWidth + kSheetGap);
  height = kSheetGap + rows * (ThumbHeight(options) + kTitleGap + kTitleHeight + kSheetGap);
}

bool CheckSheetSize(const SheetOptions& options, int count, std::string& error) {
  int64_t width = 0, height = 0;
  SheetSize(options, count, width, height);
  const std::string size = "a sheet of " + std::to_string(count) + " pieces would be " +
                           std::to_string(width) + "x" + std::to_string(height) + " dots, ";
  // Each side is checked first, which also bounds the product below.
  if (width > options.MaxDots || height > options.MaxDots) {
    error = size + "more than the " + std::to_string(options.MaxDots) + " allowed either way";
    return false;
  }
  if (width * height > kMaxSheetDots) {
    error = size + "more than the " + std::to_string(kMaxSheetDots) +
            " a sheet may have (fewer pieces, columns or a smaller --thumb-width)";
    return false;
  }
  return true;
}

bool MakeSheetEntry(const SourcePiece& piece, const SheetOptions& options, SheetEntry& entry,
                    std::string& error) {
  const ArtCanvas& canvas = piece.Art.Canvas;
  TextLook look;
  if (!CanvasLook(canvas, options.DotsPerCell, look, error)) return false;
  // A 16-line font gives 25 rows, an 8-line one 50; a 14-line one gives 28 rows, 392 lines, which
  // Reduce still fits to the full thumbnail height. The maximum keeps one row for a font taller
  // than the screen.
  const int rows = std::max(1, kScreenLines / look.FontHeight);
  std::vector<uint32_t> screen;
  DrawCanvasCells(canvas, look, kScreenColumns, rows, screen);
  const int width = kScreenColumns * TextCellWidth(look), height = rows * look.FontHeight;
  Reduce(screen, width, height, options.ThumbWidth, ThumbHeight(options), entry.Thumb);
  entry.Title = piece.Title;
  return true;
}

bool StartContactSheet(const SheetOptions& options, int count, ContactSheet& sheet,
                       std::string& error) {
  // Must pass before the casts to int and the allocation below, which rely on its caps.
  if (!CheckSheetSize(options, count, error)) return false;
  int64_t width = 0, height = 0;
  SheetSize(options, count, width, height);
  sheet.Options = options;
  sheet.Width = static_cast<int>(width);
  sheet.Height = static_cast<int>(height);
  sheet.Dots.assign(static_cast<size_t>(width) * height, 0);
  sheet.Titles.assign(count, std::string());
  sheet.Placed.assign(count, 0);
  return true;
}

// Threads may share the sheet because each index has its own rectangle, title and flag, and no
// vector is resized. The entry must have been made with the sheet's own options, as its rows are
// read at that width and height.
void PlaceSheetEntry(ContactSheet& sheet, int i, SheetEntry&& entry) {
  const SheetOptions& options = sheet.Options;
  int x = 0, y = 0;
  ThumbPlace(options, i, x, y);
  for (int row = 0; row < ThumbHeight(options); ++row) {
    std::copy_n(&entry.Thumb[static_cast<size_t>(row) * options.ThumbWidth], options.ThumbWidth,
                &sheet.Dots[static_cast<size_t>(y + row) * sheet.Width + x]);
  }
  sheet.Titles[i] = std::move(entry.Title);
  sheet.Placed[i] = 1;
  // Swapping with an empty vector gives the memory back at once, where clear would keep the
  // capacity.
  std::vector<uint32_t>().swap(entry.Thumb);
}

// Call it once, after every PlaceSheetEntry has returned: it rearranges dots and titles in place
// but leaves Placed and Width as they were.
bool WriteContactSheet(ContactSheet& sheet, std::FILE* file, std::string& error) {
  const SheetOptions& options = sheet.Options;
  const int thumbHeight = ThumbHeight(options), titleColumns = options.ThumbWidth / 8;
  // Each filled place moves to the first free one: never below where it is, and what it covers
  // was either empty or moved already; a row of dots at a time, in place.
  int shown = 0;
  for (int i = 0; i < static_cast<int>(sheet.Placed.size()); ++i) {
    if (!sheet.Placed[i]) continue;
    if (shown != i) {
      int fromX = 0, fromY = 0, toX = 0, toY = 0;
      ThumbPlace(options, i, fromX, fromY);
      ThumbPlace(options, shown, toX, toY);
      for (int row = 0; row < thumbHeight; ++row) {
        uint32_t* from = &sheet.Dots[static_cast<size_t>(fromY + row) * sheet.Width + fromX];
        std::memmove(&sheet.Dots[static_cast<size_t>(toY + row) * sheet.Width + toX], from,
                     options.ThumbWidth * sizeof(uint32_t));
        // Blackens the place left behind, in case no later thumbnail moves into it. If only piece
        // 1 of 0 to 4 is missing, 2, 3 and 4 move up one and place 4 ends up black.
        std::fill_n(from, options.ThumbWidth, 0u);
      }
      sheet.Titles[shown] = std::move(sheet.Titles[i]);
    }
    ++shown;
  }
  if (shown == 0) {
    error = "no art files to show";
    return false;
  }
  TextLook title;
  std::string unused;
  // Titles use cells 8 dots wide, the figure titleColumns and the centring below count with.
  CanvasLook(ArtCanvas{}, 8, title, unused);
  for (int i = 0; i < shown; ++i) {
    int x = 0, y = 0;
    ThumbPlace(options, i, x, y);
    // The title centred under the thumbnail, cut to its width.
    const std::string text = sheet.Titles[i].substr(0, titleColumns);
    std::vector<uint8_t> cells;
    for (char c : text) cells.insert(cells.end(), {static_cast<uint8_t>(c), kTitleAttribute});
    // A 10-character title under a 160-dot thumbnail starts 40 dots in; the cut above keeps this
    // from going left of the thumbnail.
    const int left = x + (options.ThumbWidth - static_cast<int>(text.size()) * 8) / 2;
    if (!text.empty()) {
      DrawTextCells(
          cells.data(), static_cast<int>(text.size()), 1, title,
          &sheet.Dots[static_cast<size_t>(y + thumbHeight + kTitleGap) * sheet.Width + left],
          sheet.Width);
    }
  }
  // The sheet of the places shown: the first rows, and no wider than they need.
  int64_t width = 0, height = 0;
  SheetSize(options, shown, width, height);
  // Two pieces in four columns need 344 of 680 dots, so the rows are packed to the new width.
  // Going from the top down, a row never lands on one still to be read. The titles had to be drawn
  // before this, as they step by the old width.
  if (width < sheet.Width) {
    for (int64_t row = 0; row < height; ++row) {
      std::memmove(&sheet.Dots[static_cast<size_t>(row * width)],
                   &sheet.Dots[static_cast<size_t>(row) * sheet.Width], width * sizeof(uint32_t));
    }
  }
  PngCompression compression;
  compression.Smallest = options.Optimize;
  return WritePngFrames(file, static_cast<int>(width), static_cast<int>(height),
                        {sheet.Dots.data()}, 1, 1, error, compression);
}

// An empty list means either an empty folder or one that could not be opened; only the latter sets
// error.
std::vector<std::string> SheetFiles(const std::string& folder, std::string& error) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (!dir) {
    error = std::strerror(errno);
    return names;
  }
  while (dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    if (name.empty() || name[0] == '.' || IsCollectionDataFile(name)) continue;
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file is listed too.
    if (stat((folder + "/" + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    names.push_back(name);
  }
  closedir(dir);
  // readdir gives no particular order; sorting by bytes makes the places on the sheet repeatable.
  std::sort(names.begin(), names.end());
  return names;
}
