// Inputs that never hold a run: opens that do not wait, reads that a stop signal ends.
#include "platform/files/input_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/dos_path.h"
#include "platform/files/open_unless_stopped.h"
#include "platform/process/run_error.h"
#include "platform/process/signals.h"

namespace telvo {

namespace {

// Waits until fd has data, its end or an error to report, or a stop signal comes.
void WaitReadable(int fd, const std::string& path) {
  pollfd wait{fd, POLLIN, 0};
  const int err = WaitUnlessStopped({&wait, 1}, std::nullopt);
  RaiseIfStopped(path);
  if (err != 0) RaiseErrno(err, path, false);
}

}  // namespace

namespace {

// OpenInput; with missingIsNothing, a name that names nothing gives -1 instead of an error.
int OpenInputOrNothing(const std::string& path, struct stat* status, bool missingIsNothing) {
  // O_NONBLOCK: a FIFO is opened at once, whether a writer is there or not.
  const int fd = OpenUnlessStopped(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT && missingIsNothing) return -1;
    if (errno == ENOENT) RaiseMissing(path);
    RaiseErrno(errno, path, false);
  }
  struct stat info {};
  if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    const int err = S_ISDIR(info.st_mode) ? EISDIR : errno;
    close(fd);
    RaiseErrno(err, path, false);
  }
  if (status != nullptr) *status = info;
  return fd;
}

}  // namespace

int OpenInput(const std::string& path, struct stat* status) {
  return OpenInputOrNothing(path, status, false);
}

int OpenDosInput(const std::string& dosPath, std::string& path, struct stat* status) {
  path = SpelledDosPath(dosPath);
  if (!path.empty()) {
    const int fd = OpenInputOrNothing(path, status, true);
    if (fd >= 0) return fd;
  }
  path = ResolveDosPath(dosPath);
  return OpenInput(path, status);
}

std::size_t ReadInput(int fd, char* buffer, std::size_t size, const std::string& path,
                      bool canWait) {
  while (true) {
    // For a FIFO this waits for a writer and its data. A regular file never waits for data.
    if (canWait) {
      WaitReadable(fd, path);
    } else {
      RaiseIfStopped(path);
    }
    const ssize_t got = read(fd, buffer, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) RaiseErrno(errno, path, false);
  }
}

bool CreateIfMissing(const std::string& path) {
  struct stat named {};
  if (lstat(path.c_str(), &named) == 0) {
    // There: only a symbolic link to nothing is an error.
    struct stat target {};
    if (S_ISLNK(named.st_mode) && stat(path.c_str(), &target) != 0) RaiseMissing(path);
    return false;
  }
  const int fd = OpenUnlessStopped(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd >= 0) {
    close(fd);
    return true;
  }
  if (errno != EEXIST) {
    if (errno == ENOENT) RaiseMissing(path);
    RaiseErrno(errno, path, true);
  }
  // O_EXCL does not follow a symbolic link: one that names nothing is reported as such.
  struct stat target {};
  if (stat(path.c_str(), &target) != 0 && errno == ENOENT) RaiseMissing(path);
  return false;
}

bool ExistsOrCouldBeCreated(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) == 0) return true;
  if (errno != ENOENT) RaiseErrno(errno, path, true);
  const std::string directory = ParentDirectory(path);
  struct stat link {};
  if (lstat(path.c_str(), &link) == 0 || stat(directory.c_str(), &info) != 0) RaiseMissing(path);
  if (faccessat(AT_FDCWD, directory.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    RaiseErrno(errno, path, true);
  }
  return false;
}

}  // namespace telvo
