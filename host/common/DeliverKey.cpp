// A host's key delivered to the emulated keyboard.
#include "host/common/DeliverKey.h"

// Sorts a host's key by its kind into the matching call of the emulated keyboard; a kind without a
// case here would be dropped silently.
void DeliverKey(const PcKey& key) {
  switch (key.Type) {
    case PcKey::Kind::Keystroke:
      PushKeystroke(key.Character, key.ScanCode);
      break;
    case PcKey::Kind::Keypad:
      PushKeypadKey(key.Pad);
      break;
    case PcKey::Kind::NumLock:
      PressNumLock();
      break;
    case PcKey::Kind::PrintScreen:
      PressPrintScreen();
      break;
    case PcKey::Kind::CtrlBreak:
      PressCtrlBreak();
      break;
  }
}
