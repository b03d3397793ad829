// End-to-end test support for the menu and the viewer: collections of numbered entries and
// files of numbered lines, and the menu and viewer screens read back from dumps.
#pragma once

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/RunLumivox.h"

// "Entry 01", "Entry 02", ...: descriptions that say their catalogue index.
inline std::string EntryDescription(int i) {
  char text[32];
  std::snprintf(text, sizeof text, "Entry %02d", i);
  return text;
}

// "line 01", "line 02", ... with CR LF after each.
inline std::string NumberedLines(int count) {
  std::string body;
  char text[32];
  for (int i = 1; i <= count; ++i) {
    std::snprintf(text, sizeof text, "line %02d\r\n", i);
    body += text;
  }
  return body;
}

// The data files and count described files E001.ANS, ... (directory order is name order), each
// with linesEach numbered lines.
inline void WriteEntries(const std::string& dir, int count, int linesEach = 3) {
  WriteDataFiles(dir);
  for (int i = 1; i <= count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/E%03d.ANS", i);
    WriteFileBytes(dir + name, DescribedFile(EntryDescription(i), NumberedLines(linesEach)));
  }
}

// The number in "<prefix> NN" standing alone in text (blanks around it allowed), or 0.
inline int NumberAfter(const std::string& text, const std::string& prefix) {
  size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos || text.compare(start, prefix.size(), prefix) != 0) return 0;
  int n = 0, used = 0;
  if (std::sscanf(text.c_str() + start + prefix.size(), " %d%n", &n, &used) != 1) return 0;
  if (text.find_first_not_of(' ', start + prefix.size() + static_cast<size_t>(used)) !=
      std::string::npos) {
    return 0;
  }
  return n;
}

// The viewer is on screen: its status bar is on row 25.
inline bool IsViewer(const Dump& d) {
  return d.Text(25, 11, 23) == "Lumivox v1.o3";
}
// The menu is on screen: the frame's left side stands in column 11 of the menu rows.
inline bool IsMenu(const Dump& d) {
  return !IsViewer(d) && d.Text(8, 11, 11) != " " && d.Text(21, 11, 11) != " ";
}

// What the menu window shows: the entry on its first row, the highlighted entry and how many
// rows hold entries; 0 where there is none. Rows must hold consecutive entries.
struct MenuView {
  int Top = 0, Selected = 0, Rows = 0;
  bool Consecutive = true;
};

inline MenuView ReadMenu(const Dump& d) {
  MenuView v;
  for (int row = 8; row <= 21; ++row) {
    std::string text = d.Text(row, 12, 41);
    int n = NumberAfter(text, "Entry");
    if (n == 0) continue;
    if (v.Rows == 0) v.Top = n;
    if (n != v.Top + (row - 8)) v.Consecutive = false;
    ++v.Rows;
    size_t first = text.find_first_not_of(' ');
    if (d.Attr(12 + static_cast<int>(first), row) == 0x0F) v.Selected = n;
  }
  return v;
}

// The first and last numbered lines in the viewer window (rows 9 to 24), 0 when none.
struct ViewerView {
  int First = 0, Last = 0, Rows = 0;
  bool Consecutive = true;
};

inline ViewerView ReadViewer(const Dump& d) {
  ViewerView v;
  for (int row = 9; row <= 24; ++row) {
    int n = NumberAfter(d.Text(row), "line");
    if (n == 0) continue;
    if (v.Rows == 0) v.First = n;
    if (n != v.First + (row - 9)) v.Consecutive = false;
    v.Last = n;
    ++v.Rows;
  }
  return v;
}

// The dumps written while the program waited for a key with the menu, or the viewer, on
// screen.
inline std::vector<Dump> KeyDumps(const std::vector<Dump>& dumps, bool (*is)(const Dump&)) {
  std::vector<Dump> out;
  for (const Dump& d : dumps) {
    if (d.Kind == "key" && is(d)) out.push_back(d);
  }
  return out;
}

// Removes the dumps of an earlier run in dir, so that the next run's stand alone.
inline void RemoveDumps(const std::string& dir) {
  std::string dumpDir = dir + "/dumps";
  if (DIR* d = opendir(dumpDir.c_str())) {
    while (dirent* e = readdir(d)) {
      if (e->d_name[0] != '.') unlink((dumpDir + "/" + e->d_name).c_str());
    }
    closedir(d);
  }
}

// count copies of key, comma-separated.
inline std::string Repeat(const std::string& key, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    if (i) out += ',';
    out += key;
  }
  return out;
}
