// NumLock held off while keys are read, and Print Screen silenced while the program runs.
#pragma once

extern bool SavedNumLock;

bool NumLockOn();
void SetNumLock(bool on);
void SetPrintScreen(bool enabled);
