// The open that rides out EINTR and ends at a stop signal.
#include "platform/files/open_unless_stopped.h"

#include <fcntl.h>

#include <cerrno>

#include "platform/process/signals.h"

namespace telvo {

int OpenUnlessStopped(const std::string& path, int flags, mode_t mode) {
  int fd;
  while ((fd = open(path.c_str(), flags, mode)) < 0 && errno == EINTR) RaiseIfStopped(path);
  return fd;
}

}  // namespace telvo
