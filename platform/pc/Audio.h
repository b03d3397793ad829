// The machine's audio output: the sound card's module and the speaker's square wave, mixed into
// one stream of stereo 16-bit frames at one rate, and the copy of that stream LUMIVOX_AUDIO
// asks for (a WAV file).
//
// How a host takes part:
// - The sound kit asks for an output device with PcHost::OpenAudio(rate) when a driver loads and
//   gives it back with PcHost::CloseAudio() when the driver is freed; the speaker asks for one
//   at kSpeakerRate when it starts sounding and no device is open. The first rate asked for
//   stays for the whole run: later openings ask for the same rate.
// - A host with a real device calls MixAudio from its audio thread for as many frames as the
//   device wants; the mixer shares its state with the program thread under a lock of its own.
//   OpenAudio and CloseAudio are called on the program thread without that lock held, so a
//   host may wait for its audio thread inside them.
// - A host on a virtual clock calls UseVirtualAudioClock() once and AdvanceAudio(now) whenever
//   its time moves on: the audio of the elapsed time is mixed at once (only while a copy is
//   being written, since nobody else hears it), so the copy holds exactly the run's seconds.
#pragma once

#include <cstdint>
#include <string>

struct ModulePlayerEntries;
struct PlayerModule;

constexpr int kSpeakerRate = 44100;
constexpr int16_t kSpeakerAmplitude = 6000;

// Starts writing everything played to a WAV file; false with a message when it cannot be made.
bool StartAudioCapture(const std::string& path, std::string& error);
// Mixes what is still due (virtual clock), writes the WAV header and closes the file. Called
// once the program ends, however it ends; harmless when no copy is being written.
void EndAudioCapture();

// An output device at the rate (or the run's rate once one is chosen); true when one is open.
bool OpenAudioOutput(int rate);
void CloseAudioOutput();
bool AudioOutputOpen();

// The host pulls the mix: frames stereo frames (left, right) into stereoFrames.
void MixAudio(int16_t* stereoFrames, int frames);

// The host's clock is virtual (or, false, its device pulls the mix): kept across machine resets.
void UseVirtualAudioClock(bool virtualClock = true);
void AdvanceAudio(int64_t micros);

// The program thread changed the speaker's ports (timer channel 2, port 61h).
void UpdateSpeaker();
// The sound card's voice: the module it mixes with the player that loaded it (owned by the sound
// kit; nullptr detaches it) and whether it plays. The module is only touched under the mixer's
// lock once attached.
void AttachCardModule(const ModulePlayerEntries* player, PlayerModule* module);
void SetCardPlaying(bool playing);
