// The program's main sequence: start-up, the opening picture, the scan, the menu loop and the
// closing sequence.
#pragma once

// Runs the program; returns only through Halt.
[[noreturn]] void RunLumivox();
[[noreturn]] void ClosingSequence();
void FlushKeyboard();
