// The page's test mode: the headless host (virtual clock, scripted keys, dumps and the audio
// copy into the page's file system), which also paints each dumped screen into the canvas and
// hands the page the canvas as it then is, so that a browser test can compare what the canvas
// showed with the native run's dumps dot for dot.
#pragma once

#include "host/headless/HeadlessHost.h"

class PageTestHost : public HeadlessHost {
 public:
  void WaitForKey() override;
  void OnScreenComplete() override;
  void OnPrintScreen() override;
  void Finish(int exitCode) override;

 private:
  // The same name the headless host gives the dump it writes next.
  void Snapshot(const char* kind);

  int Count = 0;
  bool Finished = false;
};
