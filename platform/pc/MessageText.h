// Outside text quoted in the program's one-line messages on standard error: control characters
// and bytes outside ASCII are written as \xHH, so that a message stays one line and cannot
// steer the terminal it is shown on.
#pragma once

#include <string>
#include <string_view>

// The text between double quotes, its control characters, quotes and backslashes escaped.
std::string QuotedForMessage(std::string_view text);
