// A piece's own font of another height than 16 rows in the 16-row form the viewer's text mode
// takes: each of the 16 rows of a glyph is its row r x height / 16 (an 8-row font has every row
// twice, a 14-row font two rows twice). The pack gives the viewer this form, and
// lumivox-render draws it when asked, so that both show the same dots.
#pragma once

#include "art/Canvas.h"

// The canvas's font in 16 rows; false (and the font as it was) for a font taller than 16 rows
// or whose size is not its glyph count times its height.
bool FontInSixteenRows(ArtCanvas& canvas);
