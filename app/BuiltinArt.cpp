// The built-in art (being built).
#include "app/BuiltinArt.h"

#include "console/TextConsole.h"

void DrawMenuBackdrop() {
  ClearWindow();
}
void DrawViewerHeader() {
  ClearWindow();
}
