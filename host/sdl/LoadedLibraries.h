// Keeping the libraries beneath the window loaded until the process ends.
#pragma once

// Marks every shared library loaded now (SDL's video and GL libraries, the GL driver they
// loaded for the renderer) never to be unloaded. SDL unloads the GL libraries when its window
// goes, while the driver's allocations are still referenced only from the driver's own data:
// unloaded, they are memory lost to the leak checker, whose report would change the exit code
// of a run that ended well or by a signal.
void KeepLoadedLibraries();
