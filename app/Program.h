// The program's main sequence: start-up, the opening picture, the scan, the menu loop and the
// closing sequence.
#pragma once

// Runs the program; returns only through Halt (the closing sequence's, or a failure's).
[[noreturn]] void RunLumivox();
