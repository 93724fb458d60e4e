// Opening a file for update, creating it when missing.
#include "platform/open_for_update.h"

#include <fcntl.h>

#include <cerrno>

#include "platform/dos_path.h"
#include "platform/run_error.h"

namespace telvo {

int OpenForUpdate(const std::string& path, bool& created) {
  created = false;
  while (true) {
    int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd >= 0) return fd;
    if (errno == EINTR) continue;
    if (errno != ENOENT) RaiseErrno(errno, path, true);
    fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      created = true;
      return fd;
    }
    // Another run created it in between: open that one.
    if (errno == EEXIST || errno == EINTR) continue;
    if (errno == ENOENT) RaiseMissing(path);
    RaiseErrno(errno, path, true);
  }
}

}  // namespace telvo
