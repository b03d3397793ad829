// Text for files.json: names checked as UTF-8 and written as JSON strings with every character
// JSON does not allow raw escaped.
#pragma once

#include <string>
#include <string_view>

// Whether text is well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
bool IsValidUtf8(std::string_view text);

// text as a quoted JSON string: '"' and '\' escaped, every control character (U+0000 to U+001F,
// U+007F) as \uXXXX, the rest as it is (valid UTF-8 expected).
std::string JsonString(std::string_view text);

// text for a message on a terminal: bytes below 0x20, 0x7F and bytes that are not valid UTF-8
// as \xHH, so that a name can neither hide nor move the cursor.
std::string PrintableName(std::string_view text);
