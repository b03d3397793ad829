// What attribute bit 7 means on the screen: blinking characters (the default) or bright
// backgrounds, the iCE colours of art drawn for 16 backgrounds.
#pragma once

// The video BIOS's toggle-blink service (int 10h AX=1003h); on a display whose BIOS lacks it
// nothing changes and bit 7 goes on blinking.
void SetBlinking(bool on);
