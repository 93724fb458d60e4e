// The presenter's wake-up: a semaphore posted by video writes (once per look) and by signal
// handlers. sem_post is async-signal-safe, which a condition variable's notify is not.
#include "platform/presenter_wake.h"

#include <errno.h>
#include <semaphore.h>
#include <time.h>

#include <atomic>

namespace telvo {
namespace {

struct WakeSemaphore {
  sem_t sem;
  WakeSemaphore() { sem_init(&sem, 0, 0); }
  ~WakeSemaphore() { sem_destroy(&sem); }
};

WakeSemaphore& Wake() {
  static WakeSemaphore wake;
  return wake;
}

// Constructed at start-up, before any thread runs, so a signal handler never meets it half-made.
[[maybe_unused]] WakeSemaphore& wakeAtStartUp = Wake();

std::atomic<bool> changeNoted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

}  // namespace

void NoteVideoChanged() noexcept {
  if (!changeNoted.exchange(true)) sem_post(&Wake().sem);
}

void WakePresenter() noexcept { sem_post(&Wake().sem); }

void ClearVideoChangeNote() noexcept { changeNoted.store(false); }

void WaitForPresenterWake() noexcept {
  while (sem_wait(&Wake().sem) != 0 && errno == EINTR) {
  }
}

bool WaitForPresenterWakeFor(std::chrono::milliseconds limit) noexcept {
  // sem_timedwait counts on the real-time clock; a step of that clock only moves this one
  // deadline, and callers use it for a slow look at something, never for timing.
  timespec deadline{};
  clock_gettime(CLOCK_REALTIME, &deadline);
  long long nanos = deadline.tv_nsec + static_cast<long long>(limit.count()) * 1000000LL;
  deadline.tv_sec += static_cast<time_t>(nanos / 1000000000LL);
  deadline.tv_nsec = static_cast<long>(nanos % 1000000000LL);
  for (;;) {
    if (sem_timedwait(&Wake().sem, &deadline) == 0) return true;
    if (errno != EINTR) return false;
  }
}

}  // namespace telvo
