// The art viewer: a file's lines in the 16-row window under the header art.
#pragma once

#include "platform/ShortString.h"

void ViewArtFile(const ShortString& name, const ShortString& title);
