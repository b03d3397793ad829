// Background music: finding a sound card, loading the module, starting and stopping it.
#pragma once

extern bool MusicOn;

bool MusicStartup();
void StartMusic();
void MusicShutdown();
void ReportSoundFailure(const char* message);
