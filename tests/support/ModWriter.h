// Small valid tracker modules written from code, for the tests: a ProTracker MOD whose channels
// hold sustained notes (so it is never silent while it plays), and a Scream Tracker 3 module
// with a given channel table. Self-contained (no project code). The demo collection's tune has
// a writer of its own (tools/lumivox-demo/ModWriter.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A MOD of 1 to 32 channels and 1 or more patterns of 64 rows (about 7.7 s each at the
// default speed): every channel starts a looping sample at the first row of each pattern, at
// a pitch of its own, and changes note every 16 rows.
std::string MakeMod(int channels = 4, int patterns = 1, const std::string& title = "lumivox test");
// An S3M with no instruments and one empty pattern; channelTable holds up to 32 channel
// settings (255 marks a channel that is not used), the rest are 255.
std::string MakeS3m(const std::vector<uint8_t>& channelTable);
