// A gate on the program's first fdatasync, loaded with LD_PRELOAD by the terminal tests: with
// TELVO_TEST_SYNC_GATE naming a FIFO, the first fdatasync of the process opens it for reading,
// which blocks until the test opens it for writing, and only then syncs. The run's first
// fdatasync is that of the journal of its first message, with the message base locked, so the
// test holds the run inside the lock for as long as it likes. Without the variable it changes
// nothing.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace {

std::atomic<bool> passed{false};

// Waits at the gate once, for the first caller; later calls go through at once.
void WaitAtGate() {
  const char* gate = std::getenv("TELVO_TEST_SYNC_GATE");
  if (gate == nullptr || passed.exchange(true)) return;
  const int savedErrno = errno;
  int fd;
  while ((fd = open(gate, O_RDONLY | O_CLOEXEC)) < 0 && errno == EINTR) {
  }
  if (fd >= 0) close(fd);
  errno = savedErrno;
}

}  // namespace

// The C library's fdatasync, called once the gate has opened.
extern "C" int fdatasync(int fd) {
  using Sync = int (*)(int);
  static const auto real = reinterpret_cast<Sync>(dlsym(RTLD_NEXT, "fdatasync"));
  WaitAtGate();
  return real(fd);
}
