// The presenter's wake-up: a pipe that video writes (once per look) and signal handlers write a
// byte into. write() is async-signal-safe, which a condition variable's notify is not, and the
// thread can poll the pipe together with the terminal's answers.
#include "platform/presenter_wake.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>

#include "platform/presenter_state.h"

namespace telvo {
namespace {

struct WakePipe {
  int fds[2] = {-1, -1};
  WakePipe() {
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) fds[0] = fds[1] = -1;
  }
};

WakePipe& Wake() {
  static WakePipe wake;
  return wake;
}

// Made at start-up, before any thread runs, so a signal handler never meets it half-made.
[[maybe_unused]] WakePipe& wakeAtStartUp = Wake();

std::atomic<bool> changeNoted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void Post() noexcept {
  const int savedErrno = errno;
  const char byte = 1;
  // A full pipe already holds a wake-up the thread has not taken: nothing is lost.
  while (write(Wake().fds[1], &byte, 1) < 0 && errno == EINTR) {
  }
  errno = savedErrno;
}

}  // namespace

void NoteVideoChanged() noexcept {
  // Without the thread nobody takes the wake-up (a run without a screen writes video memory too);
  // a thread that starts takes its first look unasked.
  if (!presenterFlags.running.load()) return;
  if (!changeNoted.exchange(true)) Post();
}

void WakePresenter() noexcept { Post(); }

void ClearVideoChangeNote() noexcept { changeNoted.store(false); }

int PresenterWakeFd() noexcept { return Wake().fds[0]; }

void TakePresenterWakes() noexcept {
  char bytes[64];
  while (read(Wake().fds[0], bytes, sizeof bytes) > 0) {
  }
}

void WaitForPresenterWake() noexcept {
  pollfd wake{Wake().fds[0], POLLIN, 0};
  while (poll(&wake, 1, -1) < 0 && errno == EINTR) {
  }
  TakePresenterWakes();
}

bool WaitForPresenterWakeFor(std::chrono::milliseconds limit) noexcept {
  pollfd wake{Wake().fds[0], POLLIN, 0};
  int ready;
  while ((ready = poll(&wake, 1, static_cast<int>(limit.count()))) < 0 && errno == EINTR) {
  }
  TakePresenterWakes();
  return ready > 0;
}

}  // namespace telvo
