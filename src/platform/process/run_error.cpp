// The run's error kind and the mapping of system errors to its words and exit statuses.
#include "platform/process/run_error.h"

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

void RaiseRunError(std::string words, std::string path, int status) {
  throw RunError(std::move(words), std::move(path), status);
}

RunError ErrnoError(int err, const std::string& path, bool forWriting) {
  switch (err) {
    case ENOENT:
      return RunError("File not found", path, kExitNoInput);
    case ENOTDIR:
    case ENAMETOOLONG:
      return RunError("Path not found", path, kExitNoInput);
    // One wording whichever the direction, the DOS run-time's: an input that is there but cannot
    // be read is EX_NOINPUT, an output that cannot be written EX_CANTCREAT.
    case EACCES:
    case EPERM:
      return RunError("File access denied", path, forWriting ? kExitCantCreat : kExitNoInput);
    case EROFS:
      return RunError("Disk is write-protected", path, kExitCantCreat);
    case EISDIR:
      return RunError("File access denied", path, forWriting ? kExitCantCreat : kExitNoInput);
    case EMFILE:
    case ENFILE:
      return RunError("Too many open files", path, kExitIoErr);
    case ENOSPC:
    case EDQUOT:
      return RunError("Disk full", path, kExitIoErr);
    case EFBIG:
      return RunError("File too large", path, kExitIoErr);
    // A symbolic link that leads back into itself, anywhere in the path: the file cannot be
    // reached, as with a link to nothing.
    case ELOOP:
      return RunError("Too many levels of symbolic links", path, kExitNoInput);
    default:
      return RunError(forWriting ? "Disk write error" : "Disk read error", path, kExitIoErr);
  }
}

void RaiseErrno(int err, const std::string& path, bool forWriting) {
  throw ErrnoError(err, path, forWriting);
}

RunError RefusedBaseError(const std::string& what, const std::string& path) {
  return RunError("Message base refused: " + what + " (telvo --check reports the whole base)", path,
                  kExitDataErr);
}

void RaiseRefusedBase(const std::string& what, const std::string& path) {
  throw RefusedBaseError(what, path);
}

void AddRollBackFailure(RunError& error, const RunError& failure) {
  if (!error.followUpWords.empty()) return;  // the first failure is the one to report
  error.followUpWords = "Roll-back failed: " + failure.words;
  error.followUpPath = failure.path;
  error.followUpStatus = failure.status;
}

int FinalStatus(const RunError& error) {
  return error.followUpWords.empty() ? error.status : error.followUpStatus;
}

}  // namespace telvo
