// Checked close and sync of written files.
#include "platform/files/checked_close.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/process/run_error.h"

namespace telvo {

void CheckedClose(int& fd, const std::string& path) {
  if (fd < 0) return;
  // Taken before the close, because on Linux a descriptor is released even when its close reports
  // an error.
  const int spare = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (close(fd) == 0) {
    fd = -1;
    if (spare >= 0) close(spare);
    return;
  }
  const int err = errno;
  // Set before the raise, which leaves the function; when the duplication failed, this is -1 and
  // no descriptor is left.
  fd = spare;
  RaiseErrno(err, path, true);
}

void SyncData(int fd, const std::string& path) {
  int result;
  while ((result = fdatasync(fd)) != 0 && errno == EINTR) {
  }
  if (result != 0) RaiseErrno(errno, path, true);
}

void SyncDirectory(const std::string& directory) {
  const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) RaiseErrno(errno, directory, true);
  int result;
  while ((result = fsync(fd)) != 0 && errno == EINTR) {
  }
  // Saved first, since close may overwrite errno; closing before the raise keeps the descriptor
  // from leaking.
  const int err = errno;
  close(fd);
  if (result != 0) RaiseErrno(err, directory, true);
}

}  // namespace telvo
