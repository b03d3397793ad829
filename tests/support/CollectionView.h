// Paging through every piece of a collection in the headless viewer and putting the window
// rows of the dumps together again into each file's whole picture, for comparing with the art
// it was made from.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "art/Canvas.h"

struct ViewedFile {
  std::string Name;
  std::string HeaderLine;
  int Lines = 0;               // rows after the header
  std::vector<ArtCell> Cells;  // Lines x 80, as the window showed them
  std::vector<bool> BlinkOff;  // per viewer dump of the file: the dump said "blink off"
  bool Seen = false;
};

// The rows the viewer shows of a collection file's bytes: its lines after the header, those
// that continue a line counted with it when the header has the full-rows marker; header gets
// the header line.
int CountRows(const std::string& bytes, std::string& header);
// The described files of dir in the menu's order.
std::vector<std::string> DescribedFiles(const std::string& dir);
// Opens every described file of dir in turn, pages down to its end, and gives what the window
// showed of each line; false with a message when the run or its dumps are not as expected
// (the run must end normally, with exit code 0).
bool ViewCollection(const std::string& dir, std::vector<ViewedFile>& files, std::string& error);
