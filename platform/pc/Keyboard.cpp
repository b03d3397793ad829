// The keyboard BIOS: the 16-key buffer the host fills and interrupt 16h that reads it.
//
// Hardware reference (int 16h):
//   AH=00h  wait for a key and take it from the buffer: AL the character, AH the scan code
//           (10h, the enhanced read, answers the same here)
//   AH=01h  test the buffer: ZF set when empty, else AX the next key, left in the buffer
//           (11h the same)
//   AH=02h  AL the shift flags, the BIOS data area's byte 17h (bit 5 NumLock)
//   The buffer holds 16 keys; a key typed into a full buffer is lost. Ctrl+Break empties the
//   buffer, stores 0000h and raises interrupt 1Bh; Print Screen raises interrupt 5.
#include "platform/Machine.h"
#include "platform/pc/BiosKeys.h"
#include "platform/pc/Devices.h"
#include "platform/pc/Host.h"
#include "platform/pc/Pc.h"
#include "platform/pc/PcKey.h"

void KeyboardService(Registers& r) {
  switch (r.Ah()) {
    case 0x00:
    case 0x10:
      while (Pc.KeyCount == 0) Host().WaitForKey();
      r.ax = Pc.KeyBuffer[Pc.KeyHead];
      Pc.KeyHead = (Pc.KeyHead + 1) % 16;
      --Pc.KeyCount;
      break;
    case 0x01:
    case 0x11:
      Host().Poll();
      if (Pc.KeyCount == 0) {
        r.flags |= kZeroFlag;
      } else {
        r.flags &= ~kZeroFlag;
        r.ax = Pc.KeyBuffer[Pc.KeyHead];
      }
      break;
    case 0x02:
      r.SetAl(Pc.Bda[kBdaKeyboardFlags]);
      break;
    default:
      break;
  }
}

bool PushKeystroke(uint8_t character, uint8_t scanCode) {
  if (Pc.KeyCount == 16) return false;
  Pc.KeyBuffer[(Pc.KeyHead + Pc.KeyCount) % 16] = character | (scanCode << 8);
  ++Pc.KeyCount;
  return true;
}

bool PushKeypadKey(KeypadKey key) {
  int k = static_cast<int>(key);
  if (Pc.Bda[kBdaKeyboardFlags] & kNumLockFlag) {
    char c = key == KeypadKey::Dot ? '.' : static_cast<char>('0' + k);
    return PushKeystroke(static_cast<uint8_t>(c), KeypadScanCode(key));
  }
  if (key == KeypadKey::K5) return true;  // the BIOS stores nothing for a plain keypad 5
  return PushKeystroke(0, KeypadScanCode(key));
}

void PressNumLock() {
  Pc.Bda[kBdaKeyboardFlags] ^= kNumLockFlag;
}

void PressPrintScreen() {
  if (Pc.Vectors[0x05]) Pc.Vectors[0x05]();
}

void PressCtrlBreak() {
  Pc.KeyHead = 0;
  Pc.KeyCount = 0;
  PushKeystroke(0, 0);
  if (Pc.Vectors[0x1B]) Pc.Vectors[0x1B]();
}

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

bool KeyBufferEmpty() {
  return Pc.KeyCount == 0;
}
