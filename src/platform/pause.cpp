// Pauses on the steady clock that a stop signal ends at once.
#include "platform/pause.h"

#include <poll.h>
#include <signal.h>
#include <time.h>

#include <cerrno>
#include <initializer_list>

#include "platform/stop_signal.h"

namespace telvo {

PauseSettings pauseSettings;

namespace {

timespec SteadyNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now;
}

long long NanosBetween(const timespec& from, const timespec& to) {
  return (to.tv_sec - from.tv_sec) * 1000000000LL + (to.tv_nsec - from.tv_nsec);
}

}  // namespace

void Pause(int ms) {
  pauseSettings.asked.push_back(ms);
  if (!pauseSettings.enabled || ms <= 0) return;

  // The stop signals stay blocked except inside ppoll, so a signal that arrives between the
  // check and the sleep is not lost: ppoll returns with EINTR as soon as it is delivered.
  const sigset_t stops = StopSignalSet();
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &stops, &previous);
  sigset_t waitMask = previous;
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigdelset(&waitMask, signal);

  timespec start = SteadyNow();
  const long long total = ms * 1000000LL;
  while (StopSignalNumber() == 0) {
    long long left = total - NanosBetween(start, SteadyNow());
    if (left <= 0) break;
    timespec timeout{static_cast<time_t>(left / 1000000000LL),
                     static_cast<long>(left % 1000000000LL)};
    if (ppoll(nullptr, 0, &timeout, &waitMask) < 0 && errno != EINTR) break;
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

void SetPausesEnabled(bool enabled) { pauseSettings.enabled = enabled; }

}  // namespace telvo
