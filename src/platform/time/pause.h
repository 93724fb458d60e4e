// Pauses for a person to read the screen: sleeps on the steady clock, ends at once when a stop
// signal arrives. Runs without a screen and tests turn them off.
#pragma once

#include <chrono>
#include <vector>

namespace telvo {

// The pauses' seam: tests turn them off with enabled and read what was asked.
struct PauseSettings {
  bool enabled = true;
  std::vector<int> asked;  // every pause asked for, in milliseconds, in order (also when off)
};

// The one instance, read by every Pause.
extern PauseSettings pauseSettings;

// The program's switch: pauses on for a run with a screen, off for one without a screen or a dry
// run (there is nobody to read it).
void SetPausesEnabled(bool enabled);

// A pause at least this long is a reader's: it waits for its screen to be shown (at most
// kLongestScreenWait, a terminal that takes no bytes) and then lasts its whole length. A shorter
// one is a step of an animation.
inline constexpr std::chrono::milliseconds kReadingPause{500};
inline constexpr std::chrono::seconds kLongestScreenWait{60};

// Sleeps ms milliseconds (nothing for ms <= 0), or less when a stop signal arrives. While the
// screen is up the time counts from when the terminal shows what video memory holds at the call
// (WaitForScreenShown): for a reader's pause however long that takes; for a step of an animation
// only should it show that within ms, else the step ends ms after the call.
void Pause(int ms);

}  // namespace telvo
