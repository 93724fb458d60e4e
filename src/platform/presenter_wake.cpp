// The presenter's wake-up: a semaphore posted by video writes (once per look) and by signal
// handlers. sem_post is async-signal-safe, which a condition variable's notify is not.
#include "platform/presenter_wake.h"

#include <errno.h>
#include <semaphore.h>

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

}  // namespace telvo
