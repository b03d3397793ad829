// Watching the X connections beneath SDL. When the X server goes away, or a request fails that
// nobody handles, Xlib calls its handler from inside whichever call found it and then exits with
// 1 by itself, which would skip the program's exit actions and final screen or replace its exit
// code.
#pragma once

// From now on a broken X connection calls onLost, which ends the process and never returns.
// Should the connection be found broken again while it ends, the process ends at once with
// secondExitCode.
void WatchX11Connection(void (*onLost)(), int secondExitCode);

// From now on an error from a message sent to a window that has just been destroyed is let pass
// (SDL's wakeup of its own event wait, crossing the window's end); any other error is Xlib's to
// handle. Called before SDL starts its video: SDL puts back the handler it found there before it
// closes its connections, which is when such an error is read.
void PassMessagesToGoneWindows();
