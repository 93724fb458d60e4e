// Opening a file for update, creating it when missing.
#include "platform/files/open_for_update.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/dos_path.h"
#include "platform/files/own_file.h"
#include "platform/process/run_error.h"
#include "platform/process/signals.h"

namespace telvo {

namespace {

// Another run may create and remove the file between our two opens a few times at most.
constexpr int kOpenAttempts = 100;

}  // namespace

int OpenForUpdate(const std::string& path, bool& created) {
  created = false;
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    int fd = OpenOwnFile(path, O_RDWR | O_CLOEXEC, 0, LinkRule::kTrusted);
    if (fd >= 0) return fd;
    if (errno != ENOENT) RaiseErrno(errno, path, true);
    fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      created = true;
      return fd;
    }
    if (errno == EINTR) {
      RaiseIfStopped(path);
      continue;
    }
    if (errno == ENOENT) RaiseMissing(path);
    if (errno != EEXIST) RaiseErrno(errno, path, true);
    // The name is there but names nothing: a symbolic link to a missing file. O_EXCL never
    // follows it, so this is reported instead of tried again.
    struct stat link {};
    if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
      struct stat target {};
      if (stat(path.c_str(), &target) != 0) RaiseMissing(path);
    }
    // Otherwise another run created it in between: open that one.
  }
  RaiseRunError("File keeps appearing and vanishing", path, kExitIoErr);
}

}  // namespace telvo
