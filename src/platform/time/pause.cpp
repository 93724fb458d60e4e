// Pauses on the steady clock that a stop signal ends at once, counted from when the screen they
// follow is shown.
#include "platform/time/pause.h"

#include <chrono>

#include "platform/process/signals.h"
#include "platform/terminal/presenter.h"

namespace telvo {

PauseSettings pauseSettings;

void Pause(int ms) {
  pauseSettings.asked.push_back(ms);
  if (!pauseSettings.enabled || ms <= 0) return;
  const auto length = std::chrono::milliseconds(ms);
  const auto start = std::chrono::steady_clock::now();
  // A pause for a reader starts once the terminal shows what it follows, however long a slow link
  // takes, and then lasts its whole length. A step of an animation (a wipe's pass) is over when
  // its own time is: a frame a slow terminal could not show in that time is skipped.
  const bool forAReader = length >= kReadingPause;
  if (WaitForScreenShown(forAReader ? kLongestScreenWait : length))
    WaitUnlessStopped({}, length);
  else
    WaitUnlessStopped({}, length - (std::chrono::steady_clock::now() - start));
}

void SetPausesEnabled(bool enabled) { pauseSettings.enabled = enabled; }

}  // namespace telvo
