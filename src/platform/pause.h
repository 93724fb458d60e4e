// Pauses for a person to read the screen: sleeps on the steady clock, ends at once when a stop
// signal arrives. Runs without a screen and tests turn them off.
#pragma once

#include <vector>

namespace telvo {

struct PauseSettings {
  bool enabled = true;
  std::vector<int> asked;  // every pause asked for, in milliseconds, in order (also when off)
};

extern PauseSettings pauseSettings;

// Sleeps ms milliseconds (nothing for ms <= 0), or less when a stop signal arrives.
void Pause(int ms);

}  // namespace telvo
