// Pauses on the steady clock that a stop signal ends at once.
#include "platform/pause.h"

#include <chrono>

#include "platform/signals.h"

namespace telvo {

PauseSettings pauseSettings;

void Pause(int ms) {
  pauseSettings.asked.push_back(ms);
  if (!pauseSettings.enabled || ms <= 0) return;
  WaitUnlessStopped({}, std::chrono::milliseconds(ms));
}

void SetPausesEnabled(bool enabled) { pauseSettings.enabled = enabled; }

}  // namespace telvo
