// What machine this is: the video adapter family with its display, and the processor class.
#pragma once

#include <cstdint>

extern uint16_t AdapterType;     // 1 MDA, 2 Hercules, 3 CGA, 4 EGA, 5 MCGA, 6 VGA
extern uint16_t MonoDisplay;     // 1 monochrome, 0 colour
extern uint16_t ProcessorClass;  // 0 V20, 1 8088/8086, 2 80186, 3 80286, 4 80386, 5 80486+

void ClassifyAdapter();
uint16_t ClassifyProcessor();
