// The PC speaker: timer channel 2 gives the square wave, port 61h lets it through.
//
// Hardware reference:
//   43h  timer control: a write (channel 2 in mode 3 is B6h) starts a new divisor, low byte
//        first
//   42h  channel 2 divisor, low byte then high byte; the wave runs at 1193181 Hz / divisor
//        (a divisor of 0 counts 65536)
//   61h  bit 0 gates channel 2, bit 1 drives the speaker; it sounds with both set
#include "platform/pc/Audio.h"
#include "platform/pc/Devices.h"
#include "platform/pc/Pc.h"

void WriteTimerControl(uint16_t, uint8_t value) {
  Pc.TimerControl = value;
  Pc.TimerLowByteNext = true;
}

void WriteTimer2(uint16_t, uint8_t value) {
  if (Pc.TimerLowByteNext) {
    Pc.Timer2Divisor = (Pc.Timer2Divisor & 0xFF00) | value;
  } else {
    Pc.Timer2Divisor = (Pc.Timer2Divisor & 0x00FF) | (value << 8);
  }
  Pc.TimerLowByteNext = !Pc.TimerLowByteNext;
  UpdateSpeaker();
}

uint8_t ReadSpeakerGate(uint16_t) {
  return Pc.Port61;
}

void WriteSpeakerGate(uint16_t, uint8_t value) {
  Pc.Port61 = value;
  UpdateSpeaker();
}

double SpeakerFrequency() {
  if ((Pc.Port61 & 3) != 3) return 0.0;
  uint32_t divisor = Pc.Timer2Divisor ? Pc.Timer2Divisor : 65536;
  return 1193181.0 / divisor;
}
