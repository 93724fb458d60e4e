// The run's error kind and the mapping of system errors to its words and exit statuses.
#include "platform/run_error.h"

#include <cerrno>
#include <utility>

namespace telvo {

namespace {

std::string Compose(const std::string& words, const std::string& path) {
  return path.empty() ? words : words + ": " + path;
}

}  // namespace

RunError::RunError(std::string wordsIn, std::string pathIn, int statusIn)
    : std::runtime_error(Compose(wordsIn, pathIn)),
      words(std::move(wordsIn)),
      path(std::move(pathIn)),
      status(statusIn) {}

std::string ReportText(const RunError& error) { return Compose(error.words, error.path); }

void RaiseRunError(std::string words, std::string path, int status) {
  throw RunError(std::move(words), std::move(path), status);
}

void RaiseErrno(int err, const std::string& path, bool forWriting) {
  switch (err) {
    case ENOENT:
      RaiseRunError("File not found", path, kExitNoInput);
    case ENOTDIR:
      RaiseRunError("Path not found", path, kExitNoInput);
    // An input that cannot be read is EX_NOINPUT; an output that cannot be written EX_CANTCREAT.
    case EACCES:
    case EPERM:
      RaiseRunError("Permission denied", path, forWriting ? kExitCantCreat : kExitNoInput);
    case EROFS:
      RaiseRunError("Disk is write-protected", path, kExitCantCreat);
    case EISDIR:
      RaiseRunError("File access denied", path, forWriting ? kExitCantCreat : kExitNoInput);
    case EMFILE:
    case ENFILE:
      RaiseRunError("Too many open files", path, kExitIoErr);
    case ENOSPC:
    case EDQUOT:
      RaiseRunError("Disk full", path, kExitIoErr);
    case EFBIG:
      RaiseRunError("File too large", path, kExitIoErr);
    case ENAMETOOLONG:
      RaiseRunError("Path not found", path, kExitNoInput);
    default:
      RaiseRunError(forWriting ? "Disk write error" : "Disk read error", path, kExitIoErr);
  }
}

}  // namespace telvo
