// Watching the X connection beneath SDL. When the X server goes away, Xlib calls its handler
// from inside whichever call found the connection broken and then exits with 1 by itself,
// which would skip the program's exit actions and final screen.
#pragma once

// From now on a broken X connection calls onLost, which ends the process and never returns.
// Should the connection be found broken again while it ends, the process ends at once with
// secondExitCode.
void WatchX11Connection(void (*onLost)(), int secondExitCode);
