// End-to-end test support: collections in temporary directories, runs of the real binary
// through the headless host, and its dumps read back.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

void WriteFileBytes(const std::string& path, const std::string& bytes);
std::string ReadFileBytes(const std::string& path);
// A described art file: the header line, then the body.
std::string DescribedFile(const std::string& description, const std::string& body = "");
// The four data files a collection needs (small stand-ins unless the test writes real ones).
void WriteDataFiles(const std::string& dir);

struct RunResult {
  int ExitCode = -1;
  std::string Stdout, Stderr;
};

// Runs build/lumivox in dir with the headless host; env entries are added (or, with an empty
// value, removed); LUMIVOX_RUN_AS_NOBODY=1 runs it as an unprivileged user (from a copy anyone may
// run, however closed the build's folder), LUMIVOX_RUN_BINARY=PATH runs that copy of the program
// instead. Dumps go to dir/dumps when dumps is true.
RunResult RunLumivox(const std::string& dir, const std::vector<std::string>& args,
                     const std::map<std::string, std::string>& env, bool dumps = true);

struct Dump {
  std::string Kind;                     // "fadein", "key", "final"
  std::string Header;                   // the first line
  std::vector<std::string> Rows;        // 25 rows of UTF-8 glyphs
  std::vector<std::string> Attributes;  // 25 rows of 160 hex digits
  int Mode = -1, CursorColumn = 0, CursorRow = 0;
  bool CursorShown = false;
  std::string Dac;
  long long Millis = 0;
  bool NumLock = false;
  std::string Png;  // graphics dumps: the PNG's file name
  // The dump's file name without ".txt"; with LUMIVOX_DUMP_PNG=1 a text dump's picture is
  // dumps/Base.png.
  std::string Base;

  // The attribute of a cell, 1-based.
  int Attr(int column, int row) const;
  // The glyphs of a row between two columns, 1-based inclusive, as UTF-8 (empty for a
  // graphics-mode dump).
  std::string Text(int row, int first = 1, int last = 80) const;
};

// The dumps of a run in the order they happened; the final dump last.
std::vector<Dump> ReadDumps(const std::string& dir);
// Code page 437 text as the dumps show it (UTF-8).
std::string Glyphs(const std::string& cp437);
