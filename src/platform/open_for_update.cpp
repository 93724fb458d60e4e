// Opening a file for update, creating it when missing.
#include "platform/open_for_update.h"

#include <fcntl.h>

#include <cerrno>

#include "platform/dos_path.h"
#include "platform/run_error.h"

namespace telvo {

int OpenForUpdate(const std::string& path, bool& created) {
  created = false;
  int fd;
  do {
    fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0 && errno == ENOENT) {
    fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) created = true;
  }
  if (fd < 0) {
    if (errno == ENOENT) RaiseMissing(path);
    RaiseErrno(errno, path, true);
  }
  return fd;
}

}  // namespace telvo
