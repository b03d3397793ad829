// What a SAUCE record says about how its piece looks, beyond its cells: the width of a cell in
// dots (its letter spacing) and the font it was drawn in (its font name).
#pragma once

#include "art/Canvas.h"
#include "art/Sauce.h"

// The cell width SAUCE's letter spacing gives (flags bits 1-2: 01 8 dots, 10 9 dots) for the
// character and binary text it is defined for; 0 when it says nothing.
int SauceDotsPerCell(const SauceRecord& sauce);
// Gives the canvas what its record says that its format did not.
void ApplySauceLook(const SauceRecord& sauce, ArtCanvas& canvas);
