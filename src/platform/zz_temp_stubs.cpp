// Temporary stand-ins for platform and run services that land on main separately; removed when
// the real ones are merged.
#include <signal.h>

#include <chrono>
#include <ctime>
#include <thread>

#include "platform/local_time.h"
#include "platform/pause.h"
#include "platform/stop_signal.h"
#include "run/main_flow.h"
#include "util/dos_helpers.h"

namespace telvo {

PauseSettings pauseSettings;
FrozenTime frozenTime;

// The request is recorded before any test, so asked also lists pauses that never slept: those made
// while pauses are disabled and those of zero or less.
void Pause(int ms) {
  pauseSettings.asked.push_back(ms);
  if (!pauseSettings.enabled || ms <= 0) return;
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void DELAY(int ms) { Pause(ms); }

int StopSignalNumber() { return 0; }

// The mask belongs to the calling thread and is inherited by threads it starts afterwards, so
// threads started earlier keep their own.
void BlockMainThreadSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

LocalTime CurrentLocalTime() {
  if (frozenTime.frozen) return frozenTime.at;
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  LocalTime lt;
  lt.year = tm.tm_year + 1900;
  lt.month = tm.tm_mon + 1;
  lt.day = tm.tm_mday;
  lt.hour = tm.tm_hour;
  lt.minute = tm.tm_min;
  lt.second = tm.tm_sec;
  // Taken from the same now as the whole seconds, so the two belong to one instant; 250000
  // microseconds become a fraction of 0.25.
  auto micros =
      std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count() %
      1000000;
  lt.fraction = static_cast<double>(micros) / 1e6;
  return lt;
}

// Time of day from a single reading of the clock: 01:02:03.5 gives 3723.5, and the value starts
// again from 0 at midnight.
double SecondsSinceMidnight() {
  LocalTime t = CurrentLocalTime();
  return t.hour * 3600.0 + t.minute * 60.0 + t.second + t.fraction;
}

int MainFlow(int, char**) { return 0; }

}  // namespace telvo
