// The I/O port table: every port the emulated PC answers and the device that reads and writes
// it. A read of a port no device answers gives FFh, as an open bus does; a write to one is lost.
#include "platform/Machine.h"
#include "platform/pc/Devices.h"

namespace {

struct PortEntry {
  uint16_t Port;
  PortReader In;   // nullptr: the port reads as FFh
  PortWriter Out;  // nullptr: writes are lost
};

constexpr PortEntry kPorts[] = {
    {0x42, nullptr, WriteTimer2},
    {0x43, nullptr, WriteTimerControl},
    {0x61, ReadSpeakerGate, WriteSpeakerGate},
    {0x3B4, nullptr, WriteCrtcIndex},
    {0x3B5, ReadCrtcData, WriteCrtcData},
    {0x3BA, ReadInputStatus, nullptr},
    {0x3C4, nullptr, WriteSequencerIndex},
    {0x3C5, ReadSequencerData, WriteSequencerData},
    {0x3C7, nullptr, WriteDacReadIndex},
    {0x3C8, nullptr, WriteDacWriteIndex},
    {0x3C9, ReadDacData, WriteDacData},
    {0x3CE, nullptr, WriteGraphicsIndex},
    {0x3CF, ReadGraphicsData, WriteGraphicsData},
    {0x3D4, nullptr, WriteCrtcIndex},
    {0x3D5, ReadCrtcData, WriteCrtcData},
    {0x3DA, ReadInputStatus, nullptr},
};

const PortEntry* FindPort(uint16_t port) {
  for (const PortEntry& entry : kPorts) {
    if (entry.Port == port) return &entry;
  }
  return nullptr;
}

}  // namespace

uint8_t InPort(uint16_t port) {
  const PortEntry* entry = FindPort(port);
  return entry && entry->In ? entry->In(port) : 0xFF;
}

void OutPort(uint16_t port, uint8_t value) {
  const PortEntry* entry = FindPort(port);
  if (entry && entry->Out) entry->Out(port, value);
}
