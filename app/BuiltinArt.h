// The two pieces of built-in ANSI art: the menu backdrop and the viewer header.
#pragma once

void DrawMenuBackdrop();
void DrawViewerHeader();
