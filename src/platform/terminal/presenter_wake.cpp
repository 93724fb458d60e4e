// The presenter's wake-up: a pipe that video writes (once per look) and signal handlers write a
// byte into. write() is async-signal-safe, which a condition variable's notify is not, and the
// thread can poll the pipe together with the terminal's answers.
#include "platform/terminal/presenter_wake.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>

#include "platform/terminal/presenter_state.h"

namespace telvo {
namespace {

// Opened by OpenPresenterWake, once the standard descriptors are in place (an open before main
// could take the number of a closed standard output), and kept for the process's life.
int wakeFds[2] = {-1, -1};

std::atomic<bool> changeNoted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void Post() noexcept {
  const int savedErrno = errno;
  const char byte = 1;
  if (wakeFds[1] < 0) return;
  // A full pipe already holds a wake-up the thread has not taken: nothing is lost.
  while (write(wakeFds[1], &byte, 1) < 0 && errno == EINTR) {
  }
  errno = savedErrno;
}

}  // namespace

bool OpenPresenterWake() noexcept {
  return wakeFds[0] >= 0 || pipe2(wakeFds, O_CLOEXEC | O_NONBLOCK) == 0;
}

void NoteVideoChanged() noexcept {
  // Without the thread nobody takes the wake-up (a run without a screen writes video memory too);
  // a thread that starts takes its first look unasked.
  if (!presenterFlags.running.load()) return;
  if (!changeNoted.exchange(true)) Post();
}

void WakePresenter() noexcept { Post(); }

void ClearVideoChangeNote() noexcept { changeNoted.store(false); }

int PresenterWakeFd() noexcept { return wakeFds[0]; }

void TakePresenterWakes() noexcept {
  char bytes[64];
  while (read(wakeFds[0], bytes, sizeof bytes) > 0) {
  }
}

}  // namespace telvo
