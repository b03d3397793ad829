// The command line and the environment.
#pragma once

#include "platform/ShortString.h"

int ParamCount();
// Parameter i, 1-based; empty when absent.
ShortString ParamStr(int i);
// The value of an environment variable, empty when it is not set (cut to 255 bytes).
ShortString GetEnvironment(const char* name);
