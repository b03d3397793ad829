// The browser host: the emulated PC in a page. Emulated time is the page's monotonic clock
// (performance.now) since the host started. The program's blocking waits are yields to the
// browser (ASYNCIFY unwinds the program's stack and rewinds it when the wait ends), so the page
// handles keys, paints and plays meanwhile. The display is painted into the canvas when it has
// changed, at the browser's animation frames and at most once an emulated frame (70.086 Hz or
// 59.94 Hz), so fades keep their 64 retraces while the monitor shows what it can; a wait with
// nothing to show sleeps until its end, the next blink or a key, so an idle menu costs next to
// nothing. Emulated time runs on while the page is in the background or stopped, as it does
// behind a covered window: a page in the background gets no animation frames, so it paints
// nothing, and its waits end late at most (the browser holds back its timers); when it comes
// back it paints the display as it is then, once, and every retrace the program waits for is
// the next one after the moment it asks, so no missed frame is played again.
#pragma once

#include <memory>

#include "platform/pc/Host.h"

std::unique_ptr<PcHost> CreateWebHost();
