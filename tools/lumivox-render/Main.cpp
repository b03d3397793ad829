// lumivox-render: draws art files as the Lumivox window shows them, each whole as one PNG (an
// animated PNG for blinking with --animate), many at once on all cores, or a folder of art as a
// contact sheet. Every output is written whole or not at all.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "art/SixteenRowFont.h"
#include "platform/pc/Font.h"
#include "tools/lumivox-render/ArtPicture.h"
#include "tools/lumivox-render/ArtSource.h"
#include "tools/lumivox-render/ContactSheet.h"
#include "tools/lumivox-render/Jobs.h"
#include "tools/lumivox-render/PlayFrames.h"
#include "tools/lumivox-render/PlayPicture.h"
#include "tools/output-file/OutputFile.h"
#include "tools/terminal-text/TerminalText.h"

namespace {

// Turns the command line into an Arguments value, then either draws each file to its own picture
// or a folder to one contact sheet, depending on whether a sheet folder was named. Both ways
// settle what can be refused early, such as clashing names or a sheet too large, before any
// drawing starts. The drawing runs through RunParallel, largest file first, with each job writing
// only to its own index of the shared results. The exit status is 0 for success, 1 when something
// could not be read, drawn or written, and 2 for a command that makes no run.
constexpr const char* kName = "lumivox-render";

// Goes to standard output when asked for with --help and to standard error after a mistake. The
// defaults and ranges in the text are repeated by hand from ParseArguments and the options'
// structs, so change them together.
void Usage(std::FILE* to) {
  std::fprintf(to,
               "usage: lumivox-render [OPTIONS] FILE [-o OUT.png]\n"
               "       lumivox-render [OPTIONS] FILE... [-d DIR]\n"
               "       lumivox-render [OPTIONS] --sheet DIR [-o SHEET.png]\n"
               "Draws art files as the Lumivox window shows them, each whole as one PNG.\n"
               "  -o FILE          the picture of the one FILE, or the sheet\n"
               "                   (default: NAME.png, or DIR-sheet.png, here)\n"
               "  -d DIR           the folder for the pictures, made if missing (default: here)\n"
               "  --scale N        every dot N x N (1 to 16)\n"
               "  --aspect         4:3 as the window shows the screen (640x480 for 80x25 cells)\n"
               "  --font-width N   cells 8 or 9 dots wide (default: as the piece says, SAUCE's\n"
               "                   letter spacing or its format, else the VGA's 9)\n"
               "  --font-rows 16   a font of another height in the viewer's 16-row form\n"
               "  --animate        blinking cells as an animated PNG at the VGA's blink rate\n"
               "  --play           the piece as it arrived over a modem, as an animated PNG\n"
               "  --baud N         the modem's bits a second for --play, 300 to 115200 or max\n"
               "                   (the piece whole at once; default 14400)\n"
               "  --max-frames N   refuse playbacks of more frames (default 50000)\n"
               "  --optimize       the smallest PNG files, at many times the time\n"
               "  --sheet DIR      a contact sheet of the art files in DIR\n"
               "  --columns N      thumbnails a row on the sheet (default 4)\n"
               "  --thumb-width N  a thumbnail's width in dots (default 160)\n"
               "  --max-size N     refuse pictures over N dots either way (default 100000)\n"
               "  -j N             files drawn at once (default: one a core)\n"
               "  -v               also list what the reading of each file changed or left out\n");
}

// An empty Sheet selects RenderFiles, an empty Output means a name is derived from the input, and
// Threads of 0 means one a core.
struct Arguments {
  std::vector<std::string> Files;
  std::string Output, Folder, Sheet;
  PictureOptions Picture;
  SheetOptions Sheets;
  bool Play = false;
  PlayOptions Playback;
  int Threads = 0;
  bool Verbose = false;
  bool SixteenRows = false;  // fonts of other heights as the viewer is given them
};

int Cores() {
  // The standard lets this return 0 when the number is unknown.
  const unsigned cores = std::thread::hardware_concurrency();
  return cores ? static_cast<int>(cores) : 1;
}

// Accepts a whole decimal number only: "12x" fails on the character left over and "" on nothing
// having been read. value may be overwritten even when the result is false.
bool ParseNumber(const char* text, long low, long high, long& value) {
  char* end = nullptr;
  // strtol sets errno on overflow but never clears it, so a stale value would make a good number
  // fail.
  errno = 0;
  value = std::strtol(text, &end, 10);
  return errno == 0 && end != text && *end == '\0' && value >= low && value <= high;
}

// False after printing why, for arguments that do not make a run.
bool ParseArguments(int argc, char** argv, Arguments& a) {
  // Ties a flag to its range and to the local that receives it. The locals hold the defaults and
  // are copied into the Arguments after the loop; the ranges are small enough for the casts to int
  // there.
  struct Numeric {
    const char* Flag;
    long Low, High;
    long* Value;
  };
  long scale = 1, fontWidth = 0, columns = 4, thumbWidth = 160, maxSize = 100000, threads = 0;
  long fontRows = 0, maxFrames = 50000;
  const Numeric numeric[] = {
      {"--font-rows", 16, 16, &fontRows},       {"--scale", 1, 16, &scale},
      {"--font-width", 8, 9, &fontWidth},       {"--columns", 1, 64, &columns},
      {"--thumb-width", 16, 720, &thumbWidth},  {"--max-size", 1, 1000000, &maxSize},
      {"--max-frames", 1, 1000000, &maxFrames}, {"-j", 1, 1024, &threads}};
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    bool matched = false;
    for (const Numeric& n : numeric) {
      if (arg != n.Flag) continue;
      matched = true;
      // hasValue is tested first, so argv[++i] is not reached when the flag is the last argument.
      // The increment also keeps the value from being taken for a file name.
      if (!hasValue || !ParseNumber(argv[++i], n.Low, n.High, *n.Value)) {
        std::fprintf(stderr, "%s: %s takes a number from %ld to %ld\n", kName, n.Flag, n.Low,
                     n.High);
        return false;
      }
    }
    if (matched) continue;
    // The next argument is taken as it stands, even if it begins with a dash, and a repeated
    // option replaces the earlier name.
    if (arg == "-o" || arg == "-d" || arg == "--sheet") {
      if (!hasValue) {
        std::fprintf(stderr, "%s: %s needs a name after it\n", kName, arg.c_str());
        return false;
      }
      (arg == "-o" ? a.Output : arg == "-d" ? a.Folder : a.Sheet) = argv[++i];
    } else if (arg == "--aspect") {
      a.Picture.Aspect = a.Sheets.Aspect = true;
    } else if (arg == "--play") {
      a.Play = true;
    } else if (arg == "--baud") {
      // "max" leaves this at 0, which stands for no speed limit in the playback options.
      long baud = 0;
      if (hasValue && std::strcmp(argv[i + 1], "max") == 0) {
        ++i;
      } else if (!hasValue || !ParseNumber(argv[++i], kSlowestBaud, kFastestBaud, baud)) {
        std::fprintf(stderr, "%s: --baud takes a number from %lld to %lld, or max\n", kName,
                     static_cast<long long>(kSlowestBaud), static_cast<long long>(kFastestBaud));
        return false;
      }
      a.Playback.Baud = baud;
    } else if (arg == "--animate") {
      a.Picture.Animate = true;
    } else if (arg == "--optimize") {
      a.Picture.Optimize = a.Sheets.Optimize = true;
    } else if (arg == "-v") {
      a.Verbose = true;
    } else if (arg == "-h" || arg == "--help") {
      // Takes effect as soon as it is met, so later arguments are not checked.
      Usage(stdout);
      std::exit(0);
    } else if (arg == "--") {
      // Everything after "--" is a file, which lets names that begin with a dash be given. It uses
      // up the arguments, so the outer loop ends too.
      for (++i; i < argc; ++i) a.Files.push_back(argv[i]);
    } else if (arg.size() > 1 && arg[0] == '-') {
      std::fprintf(stderr, "%s: unknown option %s\n", kName, EscapedName(arg).c_str());
      return false;
    } else {
      // A lone "-" also lands here and is treated as a file name.
      a.Files.push_back(arg);
    }
  }
  // The flag's range admits only 16, so fontRows is either that or the 0 it started with.
  a.SixteenRows = fontRows == 16;
  a.Picture.Scale = static_cast<int>(scale);
  // The pictures follow each piece unless told; the sheet's thumbnails share one cell width.
  a.Picture.DotsPerCell = static_cast<int>(fontWidth);
  // A width of 0 means none was given.
  a.Sheets.DotsPerCell = fontWidth ? static_cast<int>(fontWidth) : 9;
  a.Picture.MaxDots = a.Sheets.MaxDots = maxSize;
  a.Sheets.Columns = static_cast<int>(columns);
  a.Sheets.ThumbWidth = static_cast<int>(thumbWidth);
  a.Threads = static_cast<int>(threads);
  a.Playback.MaxFrames = maxFrames;
  // The tests do not exclude one another and a later one replaces the message of an earlier one,
  // so one reason is printed even if several hold.
  const char* wrong = nullptr;
  if (a.Play && !a.Sheet.empty()) wrong = "--play draws files, not a sheet";
  if (!a.Sheet.empty() && !a.Files.empty()) wrong = "--sheet takes a folder, not files";
  if (!a.Sheet.empty() && !a.Folder.empty()) wrong = "--sheet writes one picture: use -o";
  if (a.Sheet.empty() && a.Files.empty()) wrong = "no file to draw";
  if (a.Files.size() > 1 && !a.Output.empty()) wrong = "-o names one picture: use -d for several";
  if (wrong) {
    std::fprintf(stderr, "%s: %s\n", kName, wrong);
    Usage(stderr);
    return false;
  }
  return true;
}

// Trailing slashes go first, so "art/pack/" gives "pack" rather than an empty name.
std::string BaseName(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

int Threads(const Arguments& a) {
  return a.Threads > 0 ? a.Threads : Cores();
}

// Tries to create first and looks afterwards, so an existing folder, or one made by another
// process meanwhile, counts as success. Only the last part of the path is made; its parent must
// exist.
bool MakeFolder(const std::string& folder) {
  if (mkdir(folder.c_str(), 0777) == 0) return true;
  struct stat st {};
  if (errno == EEXIST && stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return true;
  std::fprintf(stderr, "%s: cannot make the folder %s: %s\n", kName, EscapedName(folder).c_str(),
               errno == EEXIST ? "a file has that name" : std::strerror(errno));
  return false;
}

// The files' numbers, largest file first: the longest drawings start first, so that the last
// to end is a short one.
std::vector<int> LargestFirst(const std::vector<std::string>& files) {
  std::vector<std::pair<off_t, int>> sizes;
  for (size_t i = 0; i < files.size(); ++i) {
    struct stat st {};
    // A file that cannot be examined counts as empty and so goes to the end; it still gets its
    // turn, and reading it reports the trouble.
    sizes.emplace_back(stat(files[i].c_str(), &st) == 0 ? st.st_size : 0, static_cast<int>(i));
  }
  // Stable, so files of equal size keep the order they were given in.
  std::stable_sort(sizes.begin(), sizes.end(),
                   [](const auto& x, const auto& y) { return x.first > y.first; });
  std::vector<int> order;
  for (const auto& size : sizes) order.push_back(size.second);
  return order;
}

// The files a run reads, which no output may replace.
std::vector<FileIdentity> Identities(const std::vector<std::string>& files) {
  std::vector<FileIdentity> identities;
  for (const std::string& file : files) {
    FileIdentity identity;
    // A file that cannot be identified is passed over without a message here, since reading it
    // gives one.
    if (IdentifyFile(file, identity)) identities.push_back(identity);
  }
  return identities;
}

// The path is escaped because file names may hold characters a terminal would act on; what is
// added as it is. The text has no line end.
std::string Message(const std::string& path, const std::string& what) {
  return std::string(kName) + ": " + EscapedName(path) + ": " + what;
}

// One failed file does not stop the others: its flag is set, the rest are drawn, and the status is
// 1 at the end.
int RenderFiles(const Arguments& a) {
  std::vector<std::string> outputs;
  // Maps each output name to the input that claimed it. a/x.ans and b/x.ans both give x.ans.png,
  // and without this the later one to finish would replace the other. The same file given twice is
  // refused as well.
  std::map<std::string, std::string> taken;
  for (const std::string& file : a.Files) {
    std::string out = a.Output;
    if (out.empty()) {
      out = BaseName(file) + ".png";
      if (!a.Folder.empty()) out = a.Folder + "/" + out;
    }
    auto [at, fresh] = taken.emplace(out, file);
    if (!fresh) {
      std::fprintf(stderr, "%s: %s and %s would both be drawn to %s\n", kName,
                   EscapedName(at->second).c_str(), EscapedName(file).c_str(),
                   EscapedName(out).c_str());
      return 2;
    }
    outputs.push_back(out);
  }
  // Comes after the check for clashing names, so a refused command leaves no new folder behind.
  if (!a.Folder.empty() && !MakeFolder(a.Folder)) return 1;
  // Taken before any output is opened, so that every job checks against the complete list of
  // inputs.
  const std::vector<FileIdentity> inputs = Identities(a.Files);
  const int count = static_cast<int>(a.Files.size());
  // A single file gets no bar, even on a terminal.
  Progress progress(count, count > 1 && isatty(STDERR_FILENO));
  // char rather than bool, because vector<bool> packs several flags into a byte and threads
  // setting neighbouring ones would race.
  std::vector<char> failed(count, 0);
  const std::vector<int> order = LargestFirst(a.Files);
  RunParallel(count, Threads(a), [&](int job) {
    // job counts in order of size; i is the position on the command line, which outputs and failed
    // are indexed by.
    const int i = order[job];
    const std::string& file = a.Files[i];
    SourcePiece piece;
    std::string error;
    OutputFile out;
    // Only a playback needs the raw bytes, so they are kept only for --play.
    if (!ReadSourcePiece(file, piece, error, a.Play)) {
      progress.Message(Message(file, error));
      failed[i] = 1;
    } else if (a.SixteenRows && !FontInSixteenRows(piece.Art.Canvas)) {
      progress.Message(Message(file, "its font is taller than 16 rows"));
      failed[i] = 1;
    } else if (!out.Open(outputs[i], error, inputs) ||
               !(a.Play ? WritePlayPicture(piece, piece.Bytes, a.Picture, a.Playback, out.File(),
                                           error)
                        : WriteArtPicture(piece.Art.Canvas, a.Picture, out.File(), error)) ||
               !out.Commit(error)) {
      // Covers opening, drawing and committing alike, so it names the output, while the failures
      // above name the input. The fallback is for a step that failed without giving a reason.
      progress.Message(Message(outputs[i], error.empty() ? "cannot be written" : error));
      failed[i] = 1;
    }
    // Runs after failures too, so whatever notes the reading had gathered by then are still
    // listed.
    if (a.Verbose) {
      for (const std::string& note : piece.Art.Canvas.Notes) {
        progress.Message(Message(file, note));
      }
    }
    // Failed files count as done as well; otherwise the bar would stop short of its total.
    progress.Done(file);
  });
  progress.Finish();
  for (char f : failed) {
    if (f) return 1;
  }
  return 0;
}

// A piece that cannot be read or drawn is reported and left out without failing the run; the
// status is 1 only if the folder, the sheet as a whole or its output fails.
int RenderSheet(const Arguments& a) {
  std::string error;
  const std::vector<std::string> names = SheetFiles(a.Sheet, error);
  // Tells a folder that could not be read from one without files, as the list is empty in both
  // cases.
  if (!error.empty()) {
    std::fprintf(stderr, "%s\n", Message(a.Sheet, error).c_str());
    return 1;
  }
  const int count = static_cast<int>(names.size());
  // The sheet's size follows from the number of pieces alone: a sheet too large is refused
  // before any piece is drawn, and each thumbnail goes to its place in it as it is drawn.
  ContactSheet sheet;
  if (!StartContactSheet(a.Sheets, count, sheet, error)) {
    std::fprintf(stderr, "%s\n", Message(a.Sheet, error).c_str());
    return 1;
  }
  Progress progress(count, isatty(STDERR_FILENO));
  std::vector<std::string> paths;
  for (const std::string& name : names) paths.push_back(a.Sheet + "/" + name);
  const std::vector<FileIdentity> inputs = Identities(paths);
  const std::vector<int> order = LargestFirst(paths);
  RunParallel(count, Threads(a), [&](int job) {
    // i is the place in the list sorted by name, so the sheet keeps that order although the
    // largest files are drawn first.
    const int i = order[job];
    const std::string& path = paths[i];
    SourcePiece piece;
    SheetEntry entry;
    std::string reason;
    if (ReadSourcePiece(path, piece, reason) && MakeSheetEntry(piece, a.Sheets, entry, reason)) {
      PlaceSheetEntry(sheet, i, std::move(entry));
    } else {
      // The place stays unfilled, and WriteContactSheet later moves the following thumbnails up
      // over it.
      progress.Message(Message(path, "left out: " + reason));
    }
    progress.Done(names[i]);
  });
  progress.Finish();
  // Checked before the output is opened, so a folder without art creates no file. An empty folder
  // ends here too, since Placed then has no elements.
  if (std::find(sheet.Placed.begin(), sheet.Placed.end(), 1) == sheet.Placed.end()) {
    std::fprintf(stderr, "%s\n", Message(a.Sheet, "no art files to show").c_str());
    return 1;
  }
  std::string output = a.Output;
  if (output.empty()) {
    // "--sheet art/pack" writes pack-sheet.png in the current folder. "." and ".." would make poor
    // names, so they give sheet-sheet.png instead.
    const std::string base = BaseName(a.Sheet);
    output =
        (base == "." || base == ".." || base == "/" ? std::string("sheet") : base) + "-sheet.png";
  }
  OutputFile out;
  // The order matters: the sheet is written to the opened file and committed only if that
  // succeeded, and the first step to fail leaves its reason in error.
  if (!out.Open(output, error, inputs) || !WriteContactSheet(sheet, out.File(), error) ||
      !out.Commit(error)) {
    std::fprintf(stderr, "%s\n", Message(output, error).c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Comes before the arguments are parsed, as the messages there already print names through
  // EscapedName.
  ReadTerminalEncoding();
  Arguments a;
  if (!ParseArguments(argc, argv, a)) return 2;
  // Loaded once here, before any drawing thread starts. Lacking the font is only a warning, and
  // the run goes on.
  LoadVgaLook();
  if (!VgaFontLoaded()) {
    std::fprintf(stderr,
                 "%s: no VGA font file (console-data's default8x16, or LUMIVOX_FONT): drawing "
                 "with the coarse built-in glyphs\n",
                 kName);
  }
  // Set up before either way of running opens an output, so that an interrupted run is covered
  // from its first file.
  OutputFile::RemoveOnSignals();
  return a.Sheet.empty() ? RenderFiles(a) : RenderSheet(a);
}
