// Random-access files of 128-byte records with a whole-file write lock.
#include "platform/files/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/checked_close.h"
#include "platform/files/dos_path.h"
#include "platform/files/open_for_update.h"
#include "platform/files/own_file.h"
#include "platform/process/run_error.h"
#include "platform/process/signals.h"

namespace telvo {

namespace {

constexpr long kLockRetryMs = 20;

long long SteadyMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

}  // namespace

RecordFile::RecordFile(const std::string& dosPath, bool mustExist) : mustExist_(mustExist) {
  struct stat named {};
  path_ = ResolveDosPath(dosPath, named);
  // Something that is not a regular file is never opened: a FIFO would hold the run.
  regular_ = named.st_mode == 0 || S_ISREG(named.st_mode);
  if (!regular_) return;
  Open();
}

void RecordFile::Open() {
  if (!mustExist_) {
    fd_ = OpenForUpdate(path_, created_);
  } else {
    // O_NONBLOCK: a FIFO in its place is opened at once, to be refused, not waited on.
    fd_ = OpenOwnFile(path_, O_RDWR | O_NONBLOCK | O_CLOEXEC, 0, LinkRule::kTrusted);
  }
  if (fd_ >= 0) {
    // Which file it is, asked of the open file, which must be a regular one of a single name.
    // Should the name have named another file by the time it was opened, the lock's check finds
    // that the name and this file disagree, and opens it again.
    struct stat open {};
    const bool asked = fstat(fd_, &open) == 0;
    const int err = errno;
    try {
      if (!asked) RaiseErrno(err, path_, false);
      if (!S_ISREG(open.st_mode))
        RaiseRefusedBase(BaseFileName(path_) + " is not a regular file", path_);
      RefuseOtherLinks(open, path_, /*unnamedTaken=*/true);
    } catch (const RunError&) {
      close(fd_);
      fd_ = -1;
      throw;
    }
    device_ = open.st_dev;
    inode_ = open.st_ino;
    mode_ = open.st_mode & 07777;
    owner_ = open.st_uid;
    return;
  }
  if (errno != ENOENT) RaiseErrno(errno, path_, true);
  // A link to nothing, or a missing directory, is reported as such; a missing file has no records.
  struct stat link {};
  struct stat directory {};
  if (lstat(path_.c_str(), &link) == 0 || stat(ParentDirectory(path_).c_str(), &directory) != 0) {
    RaiseMissing(path_);
  }
  // No file: no records. The base needs its one record first.
  RaiseRunError(
      "Bad record number (MESSAGE.CTL is missing: a message area's control file starts "
      "with one record; head -c 128 /dev/zero > MESSAGE.CTL makes one for a new area)",
      path_, kExitDataErr);
}

RecordFile::~RecordFile() {
  if (fd_ >= 0) close(fd_);  // also releases the lock, which belongs to this open file
  ReleaseStops();
}

void RecordFile::ReleaseStops() {
  if (!stopsBefore_) return;
  ReleaseJobStops(*stopsBefore_);
  stopsBefore_.reset();
}

bool RecordFile::LockExclusive(int timeoutMs) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;  // the whole file, however long it grows
  const long long deadline = SteadyMs() + timeoutMs;
  while (true) {
    if (!stopsBefore_) stopsBefore_ = HoldJobStops();
    if (fcntl(fd_, F_OFD_SETLK, &lock) == 0) {
      // The run that held the lock may have removed the file it had created: then this lock is on
      // a file nobody will read again, and the one to lock is whatever the path names now.
      if (StillNamedByPath()) return true;
      close(fd_);
      fd_ = -1;
      Open();
      continue;
    }
    const int err = errno;
    ReleaseStops();  // not locked: a stop may come while this waits for the lock
    if (err != EAGAIN && err != EACCES && err != EINTR) RaiseErrno(err, path_, true);
    if (SteadyMs() >= deadline || StopSignalNumber() != 0) return false;
    timespec nap{0, kLockRetryMs * 1000000L};
    nanosleep(&nap, nullptr);
  }
}

bool RecordFile::StillNamedByPath() {
  // Under the lock: when the name still names the open file, its status is the file's, length
  // included.
  struct stat named {};
  if (stat(path_.c_str(), &named) != 0 || named.st_dev != device_ || named.st_ino != inode_) {
    return false;
  }
  lockedLength_ = named.st_size;
  return true;
}

off_t RecordFile::Length() {
  struct stat info {};
  if (fstat(fd_, &info) != 0) RaiseErrno(errno, path_, false);
  return info.st_size;
}

Record RecordFile::Read(long n) {
  if (n < 1) RaiseRunError("Bad record number", path_, kExitDataErr);
  Record record{};
  ssize_t got;
  do {
    got = pread(fd_, record.data(), record.size(), static_cast<off_t>(n - 1) * kRecordSize);
  } while (got < 0 && errno == EINTR);
  if (got < 0) RaiseErrno(errno, path_, false);
  if (got != kRecordSize) RaiseRunError("Bad record number", path_, kExitDataErr);
  return record;
}

void RecordFile::Write(long n, const Record& record) {
  if (n < 1) RaiseRunError("Bad record number", path_, kExitDataErr);
  ssize_t written;
  do {
    written = pwrite(fd_, record.data(), record.size(), static_cast<off_t>(n - 1) * kRecordSize);
  } while (written < 0 && errno == EINTR);
  if (written < 0) RaiseErrno(errno, path_, true);
  if (written != kRecordSize) RaiseRunError("Disk full", path_, kExitIoErr);
}

bool RecordFile::Truncate(off_t length, std::optional<RunError>& failure) {
  failure.reset();
  if (fd_ < 0) {
    failure = RunError("Disk write error", path_, kExitIoErr);
  } else if (ftruncate(fd_, length) != 0 || fdatasync(fd_) != 0) {
    failure = ErrnoError(errno, path_, true);
  }
  return !failure.has_value();
}

void RecordFile::Sync() { SyncData(fd_, path_); }

void RecordFile::Close() {
  CheckedClose(fd_, path_);
  ReleaseStops();
}

}  // namespace telvo
