// Reading back the PNG pictures the headless host writes beside its graphics dumps: the reader
// is the tools' own (tools/png), which tests and tools share.
#pragma once

#include "tools/png/PngFile.h"
