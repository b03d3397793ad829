// What the host's entry hands to the run-time before the program starts.
#pragma once

void SetCommandLine(int argc, char** argv);
