// Machine classification (being built): for now, the colour VGA and 80486 of the default
// machine.
#include "machine/Classify.h"

uint16_t AdapterType = 0;
uint16_t MonoDisplay = 0;
uint16_t ProcessorClass = 0;

void ClassifyAdapter() {
  AdapterType = 6;
  MonoDisplay = 0;
}

uint16_t ClassifyProcessor() {
  return ProcessorClass = 5;
}
