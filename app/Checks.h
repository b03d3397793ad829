// The start-up checks: the usage text, the adapter, the processor and the four data files.
#pragma once

#include "platform/ShortString.h"

// Whether the command line asks for the usage text (which the program shows and ends with).
bool UsageRequested();
void ShowUsage();
void CheckAdapter();
void CheckProcessor();
void CheckRequiredFiles();
bool FileCanBeOpened(const ShortString& name);
