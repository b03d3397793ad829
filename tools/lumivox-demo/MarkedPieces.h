// The pieces that show what the viewer's own format cannot hold, each needing one of the
// collection markers: a row of a colour per cell (longer than a line), a frame out to column 80,
// a piece in a font of its own, a piece in colours of its own. The last three are kept in the
// format that carries such things (XBin), as an artist's program would save them.
#pragma once

#include "tools/lumivox-demo/ArtMarkup.h"

DrawnArt MakeWideColourPiece();
DrawnArt MakeColumn80Piece();
DrawnArt MakeOwnFontPiece();
DrawnArt MakeOwnPalettePiece();
