// Random-access files of 128-byte records, numbered from 1, with an exclusive lock over the
// whole file (an open-file-description fcntl lock, which DOS emulators see too).
#pragma once

#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/files/text_file.h"
#include "platform/process/run_error.h"

namespace telvo {

// One record of the file, 128 bytes.
constexpr int kRecordSize = 128;
using Record = std::array<std::uint8_t, kRecordSize>;

// One open record file; closed when it goes out of scope.
class RecordFile {
 public:
  // Opens the DOS path for reading and writing, creating it empty when missing. With
  // mustExist a missing file is not created: "Bad record number" (65), as for a file with no
  // records. A name that is not a regular file is not opened at all: regular() is false, and the
  // caller refuses it. The name is followed when it is a symbolic link only when the link belongs
  // to root or to the user the run acts as, and the open file must be regular with no second name
  // (own_file.h, LinkRule::kTrusted); else it is refused (65) before anything is read.
  explicit RecordFile(const std::string& dosPath, bool mustExist = false);
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // Takes the write lock over the whole file, waiting at most timeoutMs. False on timeout. While
  // the lock is held the calling thread holds off job-control stops (Ctrl-Z), so a stop asked for
  // then takes effect once the file is closed and the lock released.
  [[nodiscard]] bool LockExclusive(int timeoutMs);

  // The file's length in bytes now.
  off_t Length();
  // Its length when LockExclusive took the lock (from the status that checks the lock's file):
  // under the lock, what the next record is appended to, without asking again.
  off_t lockedLength() const { return lockedLength_; }
  // Record n (from 1); "Bad record number" when n is outside the file (one read, no length asked).
  Record Read(long n);
  // Writes record n with one write at its offset; a short write is an error.
  void Write(long n, const Record& record);
  // Cuts the file back to length and puts that on disk. Never raises; false when it failed, with
  // the error in failure.
  [[nodiscard]] bool Truncate(off_t length, std::optional<RunError>& failure);
  [[nodiscard]] bool Truncate(off_t length) {
    std::optional<RunError> failure;
    return Truncate(length, failure);
  }
  // Puts what was written on disk (fdatasync); a failure raises its RunError.
  void Sync();
  // Closes the file, which releases the lock; a failed close raises its RunError and leaves the
  // file open and locked, so that Truncate still works.
  void Close();

  // Whether opening the file created it; whether it is a regular file; its Linux path.
  bool created() const { return created_; }
  bool regular() const { return regular_; }
  const std::string& path() const { return path_; }
  // Which file is open; its permission bits (st_mode & 07777), which the base's new files get.
  FileIdentity identity() const { return {device_, inode_}; }
  mode_t mode() const { return mode_; }
  // The user the open file belongs to.
  uid_t owner() const { return owner_; }

 private:
  // Opens path_ and checks the open file.
  void Open();
  bool StillNamedByPath();
  void ReleaseStops();
  std::string path_;
  bool mustExist_ = false;
  int fd_ = -1;
  dev_t device_ = 0;  // which file fd_ is
  ino_t inode_ = 0;
  mode_t mode_ = 0;
  uid_t owner_ = 0;
  bool created_ = false;
  bool regular_ = true;
  off_t lockedLength_ = 0;
  std::optional<sigset_t> stopsBefore_;  // the signal mask before the lock held off the stops
};

}  // namespace telvo
