// The markup the hand-drawn pieces are kept in (tools/lumivox-demo/art/*.art): a few header
// lines, the glyphs as UTF-8 text, and a paint layer of one legend key per cell.
//
//   file: HARBOUR.ANS
//   description: Harbour lights
//   sauce: Title|Author|Group|CCYYMMDD        (optional)
//   default: 7 on 0
//   legend: a 9 on 1                          (key, foreground, background, "blink")
//   art:
//   ...rows of glyphs...
//   paint:
//   ...rows of keys; a blank takes the default...
#pragma once

#include <string>

#include "tools/lumivox-demo/ArtFile.h"
#include "tools/lumivox-demo/Drawing.h"

struct DrawnArt {
  ArtFile File;  // name, description, SAUCE; the body is the canvas encoded
  ArtCanvas Picture = BlankCanvas(0, 0);
  // Drawn to show what only a marked collection file holds (docs/collection-files.md): a
  // row longer than a line, column 80, a font or colours of its own; the body may be a
  // binary format's bytes.
  bool NeedsMarkers = false;
};

// Parses the markup text; false with a message naming the line when it is malformed.
bool ParseArtMarkup(const std::string& text, DrawnArt& art, std::string& error);
// A UTF-8 string as code page 437 (characters that have no code page 437 form become '?').
std::string Utf8ToCp437(const std::string& utf8);
