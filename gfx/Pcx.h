// Full-screen PCX pictures in the VGA graphics mode that suits them.
#pragma once

#include "platform/ShortString.h"

void ShowPcx(const ShortString& fileName);
