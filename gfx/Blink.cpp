// The toggle-blink call.
#include "gfx/Blink.h"

#include "platform/Machine.h"

// Passes the choice in BL: 1 for blinking, 0 for bright backgrounds.
void SetBlinking(bool on) {
  Registers r;
  r.ax = 0x1003;
  r.SetBl(on ? 1 : 0);
  CallInterrupt(0x10, r);
}
