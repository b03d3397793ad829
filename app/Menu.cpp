// The selection menu (being built): for now Esc's route straight to the closing sequence.
#include "app/Menu.h"

#include "app/Program.h"
#include "console/TextConsole.h"

MenuPositionRecord MenuPosition;

uint8_t ReadNavigationKey() {
  FlushKeyboard();
  uint8_t key = NextKey();
  if (key == 0 && KeyWaiting()) key = NextKey();
  return key;
}

void RunMenu() {
  ClosingSequence();
}
