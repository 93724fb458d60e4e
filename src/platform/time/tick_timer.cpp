// The tick thread: sleeps on the steady clock until the next tick boundary of the time of day,
// then calls its callback. It starts with the signals the main thread handles blocked, is joined
// on stop, and is stopped at exit should nobody else stop it.
#include "platform/time/tick_timer.h"

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <stop_token>
#include <thread>

#include "platform/process/signals.h"
#include "platform/time/local_time.h"

namespace telvo {
namespace {

struct TickTimer {
  std::mutex lock;  // held while onTick runs
  std::mutex control;
  std::condition_variable_any wake;
  std::jthread thread;
  bool atexitHooked = false;
};

TickTimer& Timer() {
  static TickTimer timer;
  return timer;
}

// Time from now until the next tick boundary of the time of day.
std::chrono::steady_clock::duration UntilNextTick() {
  double now = SecondsSinceMidnight();
  double next = (std::floor(now * kTicksPerSecond) + 1.0) / kTicksPerSecond;
  auto wait = std::chrono::duration<double>(std::max(0.0, next - now));
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(wait) +
         std::chrono::microseconds(50);  // land just past the boundary, not just before it
}

void TickLoop(std::stop_token stop, void (*onTick)()) {
  BlockMainThreadSignals();  // blocked from the start already (StartTickTimer); harmless again

  TickTimer& t = Timer();
  std::unique_lock held(t.lock);
  while (!stop.stop_requested()) {
    auto deadline = std::chrono::steady_clock::now() + UntilNextTick();
    if (t.wake.wait_until(held, stop, deadline, [] { return false; })) break;
    if (stop.stop_requested()) break;
    onTick();
  }
}

void StopAtExit() { StopTickTimer(); }

}  // namespace

bool StartTickTimer(void (*onTick)()) {
  TickTimer& t = Timer();
  std::lock_guard control(t.control);
  if (t.thread.joinable()) return false;
  if (!t.atexitHooked) t.atexitHooked = std::atexit(StopAtExit) == 0;
  // Blocked before the thread exists, so not even its first instructions take a main-thread signal.
  WithMainThreadSignalsBlocked([&t, onTick] {
    t.thread = std::jthread([onTick](std::stop_token stop) { TickLoop(stop, onTick); });
  });
  return true;
}

void StopTickTimer() {
  TickTimer& t = Timer();
  std::lock_guard control(t.control);
  if (!t.thread.joinable()) return;
  t.thread.request_stop();
  t.thread.join();
  t.thread = std::jthread();
}

std::unique_lock<std::mutex> LockTickTimer() { return std::unique_lock(Timer().lock); }

}  // namespace telvo
