// The PC beneath the program: BIOS interrupt services called with a register record, port
// I/O, interrupt vectors and the interrupt flag, and the real-mode memory the program reads and
// writes directly (BIOS data area, text and video memory).
//
// Services answered (register use as on the PC):
//   int 10h  video BIOS: 00h set mode, 01h cursor type, 02h/03h cursor position (page 0),
//            06h scroll up, 08h read char/attr, 09h write char/attr, 0Eh teletype, 0Fh get
//            mode; 10h the palette (00h-03h and 07h-09h the attribute controller's palette,
//            border and blink, 10h/12h set Dac entries, 13h/1Ah colour pages, 15h/17h read Dac
//            entries, 1Bh grey summing: platform/pc/VideoPalette.cpp); 11h the character
//            generator (00h-04h and 10h-14h font loads, 03h character map select, 30h font
//            information: platform/pc/VideoFont.cpp); 12h/10h EGA information, 1Ah/00h
//            display combination
//   int 11h  equipment list
//   int 16h  keyboard: 00h wait and read, 01h test (ZF set when empty), 02h shift flags
// Ports: 3DAh status (bit 0 display disabled, bit 3 vertical retrace), 3BAh (bit 7 vertical
// sync on a Hercules), 3C4h/3C5h sequencer, 3CEh/3CFh graphics controller, 3C7h/3C8h/3C9h
// Dac, 3D4h/3D5h and 3B4h/3B5h CRT controller, 42h/43h timer channel 2, 61h speaker gate.
#pragma once

#include <cstdint>

struct Registers {
  uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, bp = 0, es = 0;
  uint16_t flags = 0;  // bit 6 is the zero flag, bit 0 the carry flag
  // Stands for ES:DX / ES:BP where a service takes or gives a table (10h/02h, 10h/12h, 11h/00h,
  // 11h/10h, 11h/30h).
  const void* Table = nullptr;
  // Stands for ES:DX where a service fills a table of the caller's (10h/09h: 17 bytes, 10h/17h:
  // 3 bytes an entry).
  void* Buffer = nullptr;

  uint8_t Al() const { return ax & 0xFF; }
  uint8_t Ah() const { return ax >> 8; }
  uint8_t Bl() const { return bx & 0xFF; }
  uint8_t Bh() const { return bx >> 8; }
  uint8_t Cl() const { return cx & 0xFF; }
  uint8_t Ch() const { return cx >> 8; }
  uint8_t Dl() const { return dx & 0xFF; }
  uint8_t Dh() const { return dx >> 8; }
  void SetAh(uint8_t v) { ax = (ax & 0x00FF) | (v << 8); }
  void SetAl(uint8_t v) { ax = (ax & 0xFF00) | v; }
  void SetBh(uint8_t v) { bx = (bx & 0x00FF) | (v << 8); }
  void SetBl(uint8_t v) { bx = (bx & 0xFF00) | v; }
  void SetCh(uint8_t v) { cx = (cx & 0x00FF) | (v << 8); }
  void SetCl(uint8_t v) { cx = (cx & 0xFF00) | v; }
  void SetDh(uint8_t v) { dx = (dx & 0x00FF) | (v << 8); }
  void SetDl(uint8_t v) { dx = (dx & 0xFF00) | v; }
  bool ZeroFlag() const { return flags & 0x40; }
};

constexpr uint16_t kZeroFlag = 0x40;

void CallInterrupt(uint8_t number, Registers& regs);

// Interrupt vectors hold handlers; vector 5 is Print Screen, 1Bh Ctrl-Break.
using InterruptHandler = void (*)();
InterruptHandler GetInterruptVector(uint8_t number);
void SetInterruptVector(uint8_t number, InterruptHandler handler);
void DisableInterrupts();
void EnableInterrupts();

uint8_t InPort(uint16_t port);
void OutPort(uint16_t port, uint8_t value);

// Real-mode memory. Segments 40h (BIOS data area, 256 bytes), B000h and B800h (text and CGA
// memory, 32 KiB) and A000h (the 64 KiB 256-colour window, or the bit planes of the 16-colour
// modes through the VGA's registers) can be read and written as bytes; the BIOS data area's
// tick counter is brought up to date by every read of it.
uint8_t PeekByte(uint16_t segment, uint16_t offset);
uint16_t PeekWord(uint16_t segment, uint16_t offset);
void PokeByte(uint16_t segment, uint16_t offset, uint8_t value);
void PokeWord(uint16_t segment, uint16_t offset, uint16_t value);
// Direct access to the start of a text memory segment (B000h or B800h), 32 KiB long.
uint8_t* TextMemory(uint16_t segment);
