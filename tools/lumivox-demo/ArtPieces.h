// The pieces of the collection that are drawn by program rather than kept as markup: the logo,
// the colour chart, the long scroller and the piece drawn with cursor positioning (which has
// no canvas: its lines are escape sequences).
#pragma once

#include "tools/lumivox-demo/ArtMarkup.h"

DrawnArt MakeLogoPiece();
DrawnArt MakeColourChart();
DrawnArt MakeScroller();
DrawnArt MakePositionedPiece();
