// Failing file operations for the unit tests, as a failing disk would give them: reads of one
// file fail from a position on, or its close fails. Laid over the C library's read and close,
// so the program's own file layer sees them unchanged.
#pragma once

#include <string>

// Reads of the file (by its path) deliver what lies before failFrom, then fail with EIO.
void FailReadsFrom(const std::string& path, long failFrom);
// Closing the file closes it, then reports EIO.
void FailCloseOf(const std::string& path);
void ClearFileFaults();
