// AnsiOutput: the text channel whose device is the escape interpreter, and AnsiInput, the
// channel of the same device that delivers nothing. Characters are batched in a 128-character
// buffer that every write empties before it returns, so the screen is up to date after each
// write. StartAnsiChannels opens both, switches the escape sequences on and decides SnowGuard.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

enum class ChannelState : uint8_t { Closed, OpenForInput, OpenForOutput };
enum class OpenMode : uint8_t { Reading, Writing, Appending };

constexpr uint16_t kChannelBufferSize = 128;

struct DeviceChannel;
using ChannelAction = void (*)(DeviceChannel& channel);
using OpenAction = void (*)(DeviceChannel& channel, OpenMode mode);

struct DeviceChannel {
  ChannelState State = ChannelState::Closed;
  uint16_t BufferSize = kChannelBufferSize;
  uint16_t Fill = 0;  // characters in the buffer
  char Buffer[kChannelBufferSize] = {};
  OpenAction Open = nullptr;         // the device's opening operation, installed by binding
  ChannelAction Transfer = nullptr;  // a full buffer (output) or an empty one (input)
  ChannelAction Flush = nullptr;     // at the end of every write call
  ChannelAction Close = nullptr;
};

extern DeviceChannel AnsiOutput;
extern DeviceChannel AnsiInput;

// Binds a channel to the interpreter device: closed, empty, 128 characters of buffer.
void BindToInterpreter(DeviceChannel& channel);
void OpenChannel(DeviceChannel& channel, OpenMode mode);
// Write and write line (the text, then CR and LF); a channel not open for output takes nothing.
void ChannelWrite(DeviceChannel& channel, std::string_view text);
void ChannelWriteLine(DeviceChannel& channel, std::string_view text);
void ChannelFlush(DeviceChannel& channel);
void ChannelClose(DeviceChannel& channel);
// Reads up to size characters from a channel open for input; 0 is the end of the input.
size_t ChannelRead(DeviceChannel& channel, char* destination, size_t size);

void StartAnsiChannels();
// SnowGuard on only for a colour text mode without an EGA or VGA BIOS (a CGA).
void DecideSnowGuard();

void AnsiWrite(std::string_view text);
void AnsiWriteLine(std::string_view text);
