// PCX pictures (being built): for now the picture's screen stays black.
#include "gfx/Pcx.h"

#include "gfx/Palette.h"

void ShowPcx(const ShortString& fileName) {
  (void)fileName;
  BlackPalette();
}
