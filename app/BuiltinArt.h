// The two pieces of built-in ANSI art: the menu backdrop, whose frame holds the menu window
// (columns 12 to 41, rows 8 to 21), and the viewer header on rows 1 to 7.
#pragma once

// Clears the screen and draws the backdrop; leaves the cursor at column 1 of row 25 and the
// attribute light grey on black.
void DrawMenuBackdrop();
// Clears the screen and draws the header; leaves the cursor at column 1 of row 8 and the
// attribute dark grey on black.
void DrawViewerHeader();
