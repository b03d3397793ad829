// Writing a VGA attribute as the ANSI sequence that sets it, for the formats that are read by
// turning their own codes into ANSI (PCBoard, Avatar) and handing the text to the ANSI reader.
#pragma once

#include <cstdint>
#include <string>

// Appends ESC [ 0 ; (1 ;) (5 ;) 3f ; 4b m: the attribute exactly, bit 7 as SGR 5 (blinking, or a
// bright background where the canvas has iCE colours).
void AppendSgrForAttribute(std::string& out, uint8_t attribute);
