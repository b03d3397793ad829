// The two channels of the interpreter device: AnsiOutput hands its buffer to the escape
// interpreter whenever it fills and at the end of every write; AnsiInput finds the end of its
// input at once. Opening the device touches no file and cannot fail.
#include "console/AnsiOutput.h"

#include <algorithm>
#include <cstring>

#include "console/AnsiInterpreter.h"
#include "console/TextConsole.h"
#include "platform/BiosData.h"
#include "platform/Machine.h"

// A channel is a small buffer with four function pointers, through which the Channel functions
// reach the device. Binding installs the Open action, and opening then chooses the other three by
// mode, so a channel has to be bound and opened, in that order, before it carries text. Text
// passes through Append into the buffer and on to InterpretChars. The buffer may cut an escape
// sequence in two without harm, because the interpreter keeps its state between calls.
DeviceChannel AnsiOutput;
DeviceChannel AnsiInput;

namespace {

// Serves as both the transfer and the flush action. Setting Fill back to 0 is what makes room
// again for the loop in Append, which would never finish on a buffer that stayed full.
void HandToInterpreter(DeviceChannel& channel) {
  InterpretChars(reinterpret_cast<const uint8_t*>(channel.Buffer), channel.Fill);
  channel.Fill = 0;
}

void DeliverNothing(DeviceChannel& channel) {
  channel.Fill = 0;
}

void DoNothing(DeviceChannel&) {}

void MarkClosed(DeviceChannel& channel) {
  channel.State = ChannelState::Closed;
}

void OpenInterpreterDevice(DeviceChannel& channel, OpenMode mode) {
  channel.Fill = 0;
  channel.Close = MarkClosed;
  // Every mode other than Reading, Appending included, opens for output.
  if (mode == OpenMode::Reading) {
    channel.State = ChannelState::OpenForInput;
    channel.Transfer = DeliverNothing;
    channel.Flush = DoNothing;
  } else {
    channel.State = ChannelState::OpenForOutput;
    channel.Transfer = HandToInterpreter;
    channel.Flush = HandToInterpreter;
  }
}

// Appends to the buffer, running the transfer action whenever it holds 128 characters.
void Append(DeviceChannel& channel, std::string_view text) {
  while (!text.empty()) {
    // 300 characters into an empty buffer go in as 128, 128 and 44: the first two pieces are
    // transferred here, and the last 44 wait for the caller's Flush. n is at least 1, since a full
    // buffer is emptied before the next round.
    size_t n = std::min<size_t>(channel.BufferSize - channel.Fill, text.size());
    std::memcpy(channel.Buffer + channel.Fill, text.data(), n);
    channel.Fill = static_cast<uint16_t>(channel.Fill + n);
    text.remove_prefix(n);
    if (channel.Fill == channel.BufferSize) channel.Transfer(channel);
  }
}

}  // namespace

void BindToInterpreter(DeviceChannel& channel) {
  channel.State = ChannelState::Closed;
  channel.Fill = 0;
  channel.BufferSize = kChannelBufferSize;
  channel.Open = OpenInterpreterDevice;
  // These stay null until the channel is opened; the State checks in the Channel functions keep a
  // closed channel from calling through them.
  channel.Transfer = channel.Flush = channel.Close = nullptr;
}

void OpenChannel(DeviceChannel& channel, OpenMode mode) {
  if (channel.Open) channel.Open(channel, mode);
}

void ChannelWrite(DeviceChannel& channel, std::string_view text) {
  if (channel.State != ChannelState::OpenForOutput) return;
  Append(channel, text);
  channel.Flush(channel);
}

void ChannelWriteLine(DeviceChannel& channel, std::string_view text) {
  if (channel.State != ChannelState::OpenForOutput) return;
  Append(channel, text);
  Append(channel, "\r\n");
  channel.Flush(channel);
}

void ChannelFlush(DeviceChannel& channel) {
  if (channel.State != ChannelState::Closed && channel.Flush) channel.Flush(channel);
}

void ChannelClose(DeviceChannel& channel) {
  if (channel.State == ChannelState::Closed) return;
  if (channel.State == ChannelState::OpenForOutput) channel.Transfer(channel);
  channel.Close(channel);
  channel.State = ChannelState::Closed;
}

size_t ChannelRead(DeviceChannel& channel, char* destination, size_t size) {
  if (channel.State != ChannelState::OpenForInput) return 0;
  // For this device the transfer leaves Fill at 0, so n is 0 and the caller sees the end of the
  // input.
  channel.Transfer(channel);
  size_t n = std::min<size_t>(channel.Fill, size);
  std::memcpy(destination, channel.Buffer, n);
  channel.Fill = 0;
  return n;
}

void DecideSnowGuard() {
  uint8_t mode;
  if (Console.DirectScreenWrites) {
    mode = PeekByte(kBiosDataSegment, kBdaVideoMode);
  } else {
    Registers r;
    r.SetAh(0x0F);
    CallInterrupt(0x10, r);
    mode = r.Al();
  }
  Console.SnowGuard = SnowGuardRule(mode);
}

void StartAnsiChannels() {
  BindToInterpreter(AnsiOutput);
  OpenChannel(AnsiOutput, OpenMode::Writing);
  BindToInterpreter(AnsiInput);
  OpenChannel(AnsiInput, OpenMode::Reading);
  AnsiInterpreter.AnsiEnabled = true;
  DecideSnowGuard();
}

void AnsiWrite(std::string_view text) {
  ChannelWrite(AnsiOutput, text);
}

void AnsiWriteLine(std::string_view text) {
  ChannelWriteLine(AnsiOutput, text);
}
