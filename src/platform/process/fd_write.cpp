// Whole-buffer writes for terminals, pipes, signal handlers and standard output.
#include "platform/process/fd_write.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include "platform/process/run_error.h"

namespace telvo {

// Advances through the buffer by what each write accepts, waiting in poll while the descriptor is
// full, and gives up at the first other error. WriteStandardOutput turns that false into a raised
// error from the errno left behind.
bool WriteAll(int fd, const char* bytes, std::size_t size) noexcept {
  while (size > 0) {
    ssize_t n = write(fd, bytes, size);
    if (n > 0) {
      bytes += n;
      size -= static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{fd, POLLOUT, 0};
      // A timeout after 1000 ms returns 0, which leads back to another write.
      if (poll(&p, 1, 1000) < 0 && errno != EINTR) return false;
    } else {
      return false;
    }
  }
  return true;
}

void WriteStandardOutput(const std::string& text) {
  if (!WriteAll(STDOUT_FILENO, text.data(), text.size())) {
    RaiseErrno(errno, "standard output", true);
  }
}

}  // namespace telvo
