// NumLock through the keyboard flags, and the Print Screen guard on interrupt vector 5.
#include "machine/KeyboardGuard.h"

#include "platform/BiosData.h"
#include "platform/Machine.h"

// Reads NumLock through the BIOS keyboard service but sets it directly in the BIOS flag byte, and
// swaps the Print Screen vector for an empty handler and back.
bool SavedNumLock = false;

namespace {

bool GuardApplied = false;
InterruptHandler SavedPrintScreen = nullptr;

void IgnorePrintScreen() {}

}  // namespace

bool NumLockOn() {
  Registers r;
  r.SetAh(0x02);
  CallInterrupt(0x16, r);
  return (r.Al() & 0x20) != 0;
}

void SetNumLock(bool on) {
  uint8_t flags = PeekByte(kBiosDataSegment, kBdaKeyboardFlags);
  PokeByte(kBiosDataSegment, kBdaKeyboardFlags,
           on ? (flags | kNumLockFlag) : (flags & ~kNumLockFlag));
}

void SetPrintScreen(bool enabled) {
  if (!enabled) {
    // A second disable must not save again: it would store IgnorePrintScreen as the saved vector,
    // and enabling could no longer bring the earlier handler back.
    if (GuardApplied) return;
    SavedPrintScreen = GetInterruptVector(5);
    SetInterruptVector(5, IgnorePrintScreen);
    GuardApplied = true;
  } else if (GuardApplied) {
    SetInterruptVector(5, SavedPrintScreen);
    GuardApplied = false;
  }
}
