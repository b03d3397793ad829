// ansilove-cells [--png DIR] FILE...: for each art file, how many cells of the engine's canvas
// differ from ansilove's rendering of it, with the first few differing cells; with --png, both
// pictures of each file are left in DIR (NAME.engine.png, NAME.ansilove.png).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "art/ArtReader.h"
#include "tools/ansilove-cells/AnsiloveCells.h"

// Learns ansilove's glyphs once, then takes each file through ReadArtFile into a canvas and
// through CompareWithAnsilove, and prints the counts, the examples and the reader's notes. The
// files share one temporary directory, which the last step removes. A file that cannot be read or
// compared sets the exit status to 1 and the loop goes on, while wrong usage or a failed setup
// returns 2. Differing cells alone leave the status at 0.
int main(int argc, char** argv) {
  int first = 1;
  std::string pictures;
  if (argc > 2 && std::string(argv[1]) == "--png") {
    pictures = argv[2];
    first = 3;
  }
  if (argc <= first) {
    std::fprintf(stderr, "usage: ansilove-cells [--png DIR] FILE...\n");
    return 2;
  }
  const std::string ansilove = FindAnsilove();
  if (ansilove.empty()) {
    std::fprintf(stderr, "ansilove-cells: ansilove is not installed\n");
    return 2;
  }
  // mkdtemp writes the final name over the X's, so this must be a writable array, and work points
  // into it.
  char dirTemplate[] = "/tmp/ansilove-cells.XXXXXX";
  const char* work = mkdtemp(dirTemplate);
  if (work == nullptr) return 2;
  AnsiloveGlyphs glyphs;
  std::string error;
  if (!LearnAnsiloveGlyphs(ansilove, work, glyphs, error)) {
    std::fprintf(stderr, "ansilove-cells: %s\n", error.c_str());
    return 2;
  }
  int status = 0;
  for (int i = first; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ArtPiece piece;
    std::string reason;
    if (!ReadArtFile(argv[i], reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), piece,
                     reason)) {
      std::printf("%s: not read: %s\n", argv[i], reason.c_str());
      status = 1;
      continue;
    }
    CellComparison c;
    if (!CompareWithAnsilove(ansilove, glyphs, argv[i], piece.Canvas, work, c, error)) {
      std::printf("%s: %s\n", argv[i], error.c_str());
      status = 1;
      continue;
    }
    std::printf("%s: %d differing cells; rows engine %d, ansilove %d; width %d\n", argv[i],
                c.Differing, c.EngineRows, c.AnsiloveRows, c.Columns);
    if (!pictures.empty()) {
      std::string name = argv[i];
      // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, which keeps the whole
      // name.
      name = pictures + "/" + name.substr(name.find_last_of('/') + 1);
      // The next comparison writes compare.png again, so this picture has to be moved out first.
      std::rename((std::string(work) + "/compare.png").c_str(), (name + ".ansilove.png").c_str());
      WriteCanvasPicture(piece.Canvas, glyphs, name + ".engine.png");
    }
    for (const std::string& example : c.Examples) std::printf("  %s\n", example.c_str());
    for (const std::string& note : piece.Canvas.Notes) std::printf("  note: %s\n", note.c_str());
  }
  std::string cleanup = std::string("rm -rf ") + work;
  if (std::system(cleanup.c_str()) != 0) status = 1;
  return status;
}
