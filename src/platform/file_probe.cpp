// Whether a file can be opened for reading; whether a directory exists.
#include "platform/file_probe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos_path.h"
#include "platform/run_error.h"

namespace telvo {

bool CanOpenForReading(const std::string& dosPath) {
  if (dosPath.empty()) return false;
  std::string path;
  try {
    path = ResolveDosPath(dosPath);
  } catch (const RunError&) {
    return false;
  }
  // O_NONBLOCK keeps the open of a FIFO without a writer from waiting for one.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat info {};
  // A read-only open succeeds on a directory too, so the type is checked on the open descriptor.
  bool readable = fstat(fd, &info) == 0 && !S_ISDIR(info.st_mode);
  close(fd);
  return readable;
}

bool DirectoryExists(const std::string& dosPath) {
  std::string path;
  try {
    path = ResolveDosPath(dosPath);
  } catch (const RunError&) {
    return false;
  }
  struct stat info {};
  // stat follows links, so a link to a directory counts as one.
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool NameExists(const std::string& dosPath) {
  std::string path;
  try {
    path = ResolveDosPath(dosPath);
  } catch (const RunError&) {
    return false;
  }
  struct stat info {};
  // lstat looks at the link itself, so one whose target is gone still counts.
  return lstat(path.c_str(), &info) == 0;
}

}  // namespace telvo
