// "Neon Harbour", the collection's own tune: 125 BPM in A minor, drums, bass, a lead and
// arpeggio chords on four channels, about a minute and a half before it loops to its verse.
#pragma once

#include "tools/lumivox-demo/ModWriter.h"

Module ComposeTune();
