// The page's test mode: the headless host (virtual clock, scripted keys, dumps and the audio
// copy into the page's file system), whose every dumped screen the entry also has painted into
// the canvas and handed to the page as the canvas then is, so that a browser test can compare
// what the canvas showed with the native run's dumps dot for dot. The entry (host/WebMain.cpp)
// joins the two hosts; neither knows the other.
#pragma once

// The canvas painted as the machine shows it now, handed to the page under the dump's name.
void SnapshotPageCanvas(const char* name);
// The program ended: its output is flushed and the page told.
void TellPageFinished(int exitCode);
