// Files read and written at offsets, opened without waiting and only when they are regular and,
// for a file of the base, its own.
#include "platform/files/update_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/files/checked_close.h"
#include "platform/files/dos_path.h"
#include "platform/files/open_unless_stopped.h"
#include "platform/files/own_file.h"

namespace telvo {

// Tells what a path names without opening it, then opens, reads, writes and removes regular files.
// Open and CreateIfMissing take the device and inode from the open descriptor. RemoveFile and
// RemoveName later compare that identity with what the name holds before they unlink it. Reads and
// writes carry their own offset, so no call depends on a file position left by another. KindOfName
// asks lstat about the name itself and then stat about where it leads, so ENOENT means a missing
// name from the first and a broken link from the second.
NameKind KindOfName(const std::string& path) {
  struct stat named {};
  if (lstat(path.c_str(), &named) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return NameKind::kNothing;
    if (errno == ELOOP) return NameKind::kLoop;
    RaiseErrno(errno, path, false);
  }
  struct stat target {};
  if (stat(path.c_str(), &target) != 0) {
    if (errno == ENOENT) return NameKind::kBrokenLink;
    if (errno == ELOOP) return NameKind::kLoop;
    // The lstat above succeeded, so the way to the name itself can be searched; for a link, the
    // refusal comes from the path it points to.
    if (errno == EACCES && S_ISLNK(named.st_mode)) return NameKind::kUnreachableLink;
    RaiseErrno(errno, path, false);
  }
  return S_ISREG(target.st_mode) ? NameKind::kRegular : NameKind::kOther;
}

std::optional<UpdateFile> UpdateFile::OpenIfThere(const std::string& path, Access access,
                                                  const OpenRules& rules) {
  // Starts with fd_ at -1, so when Open finds nothing the destructor has nothing to close.
  UpdateFile file;
  if (!file.Open(path, access, rules, /*missingIsNothing=*/true)) return std::nullopt;
  return file;
}

UpdateFile::UpdateFile(const std::string& path, Access access, const OpenRules& rules) {
  // A constructor that throws never runs its destructor, so Open has to close the descriptor
  // itself before it raises.
  Open(path, access, rules, false);
}

bool UpdateFile::Open(const std::string& path, Access access, const OpenRules& rules,
                      bool missingIsNothing) {
  path_ = path;
  const bool writing = access != Access::kRead;
  // O_EXCL makes kCreate fail on a name that exists, even a link, so the clean-up below can only
  // meet a file made here. O_NONBLOCK keeps the open of a FIFO from waiting for its other end.
  const int flags = (writing ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_CLOEXEC |
                    (access == Access::kCreate ? O_CREAT | O_EXCL : 0);
  fd_ = OpenOwnFile(path_, flags, 0666, rules.links);
  if (fd_ < 0) {
    // Tested before any other call can change errno.
    if (errno == ENOENT && missingIsNothing) return false;
    if (errno == ENOENT) RaiseMissing(path_);
    RaiseErrno(errno, path_, writing);
  }
  struct stat info {};
  if (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
    const int err = errno;
    const bool regular = S_ISREG(info.st_mode);
    close(fd_);
    fd_ = -1;
    if (regular) RaiseErrno(err, path_, false);
    RaiseRunError("Not a regular file", path_, kExitDataErr);
  }
  try {
    // Judges the status of the descriptor already open, not a second look at the name.
    if (rules.links != LinkRule::kAny) RefuseOtherLinks(info, path_);
    if (access == Access::kCreate) SetCreatedMode(rules.createMode);
  } catch (const RunError&) {
    close(fd_);
    fd_ = -1;
    // A file this open created (O_EXCL) holds nothing yet: it goes again, so nothing is left.
    if (access == Access::kCreate) static_cast<void>(unlink(path_.c_str()));
    throw;
  }
  identity_ = {info.st_dev, info.st_ino};
  openedLength_ = info.st_size;
  return true;
}

void UpdateFile::SetCreatedMode(const std::optional<mode_t>& createMode) {
  // A created file's bits are the base's, not what the umask leaves of 0666.
  if (!createMode) return;
  // The mask drops the file type bits, so a mode copied whole from a stat, such as 0100644, is set
  // as 0644.
  int result;
  while ((result = fchmod(fd_, *createMode & 07777)) != 0 && errno == EINTR) {
  }
  if (result != 0) RaiseErrno(errno, path_, true);
}

std::optional<UpdateFile> UpdateFile::CreateIfMissing(const std::string& path,
                                                      std::optional<mode_t> mode) {
  UpdateFile file;
  file.path_ = path;
  file.fd_ = OpenUnlessStopped(
      path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (file.fd_ < 0) {
    // Returns before the try block, so a file that was there already is never unlinked.
    if (errno == EEXIST) return std::nullopt;
    if (errno == ENOENT) RaiseMissing(path);
    RaiseErrno(errno, path, true);
  }
  try {
    // Its identity, so that only this file's name is ever removed.
    struct stat info {};
    if (fstat(file.fd_, &info) != 0) RaiseErrno(errno, path, false);
    file.identity_ = {info.st_dev, info.st_ino};
    file.SetCreatedMode(mode);
  } catch (const RunError&) {
    // Just created, it holds nothing: it goes again, so nothing is left.
    static_cast<void>(unlink(path.c_str()));
    throw;
  }
  return file;
}

UpdateFile::~UpdateFile() {
  if (fd_ >= 0) close(fd_);
}

UpdateFile::UpdateFile(UpdateFile&& other) noexcept
    : path_(std::move(other.path_)),
      fd_(other.fd_),
      identity_(other.identity_),
      openedLength_(other.openedLength_) {
  // Only fd_ decides ownership: without this both objects would close the same descriptor.
  other.fd_ = -1;
}

UpdateFile& UpdateFile::operator=(UpdateFile&& other) noexcept {
  // On self-assignment the close below would shut the very descriptor being kept.
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    path_ = std::move(other.path_);
    fd_ = other.fd_;
    identity_ = other.identity_;
    openedLength_ = other.openedLength_;
    other.fd_ = -1;
  }
  return *this;
}

off_t UpdateFile::Length() {
  struct stat info {};
  if (fstat(fd_, &info) != 0) RaiseErrno(errno, path_, false);
  return info.st_size;
}

std::string UpdateFile::ReadAt(off_t at, std::size_t size) {
  std::string bytes(size, '\0');
  std::size_t got = 0;
  // One pread may give less than asked, so it goes on until size bytes or the end of the file.
  // Asked for 100 bytes at offset 50 of a 120-byte file, it gets 70, then 0, and returns 70.
  while (got < size) {
    const ssize_t n = pread(fd_, bytes.data() + got, size - got, at + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) RaiseErrno(errno, path_, false);
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  return bytes;
}

void UpdateFile::WriteAt(off_t at, std::string_view bytes) {
  if (bytes.empty()) return;
  ssize_t n;
  // Only a write that failed before moving any byte is repeated. After a short one, say 200 of 512
  // bytes, those 200 stay in the file when the error is raised.
  while ((n = pwrite(fd_, bytes.data(), bytes.size(), at)) < 0 && errno == EINTR) {
  }
  if (n < 0) RaiseErrno(errno, path_, true);
  // A short write leaves the rest unwritten: the disk is full (or a size limit is reached).
  if (static_cast<std::size_t>(n) != bytes.size()) RaiseRunError("Disk full", path_, kExitIoErr);
}

void UpdateFile::Truncate(off_t length) {
  int result;
  while ((result = ftruncate(fd_, length)) != 0 && errno == EINTR) {
  }
  if (result != 0) RaiseErrno(errno, path_, true);
}

void UpdateFile::Sync() { SyncData(fd_, path_); }

void UpdateFile::Close() { CheckedClose(fd_, path_); }

namespace {

// Whether the name at path is gone or may be removed as the file identity; else the words of what
// it is now. Raises the RunError of a failed look-up.
bool RemovableAs(const std::string& path, FileIdentity identity, std::string& refused) {
  struct stat named {};
  if (lstat(path.c_str(), &named) != 0) {
    if (errno == ENOENT) return true;
    RaiseErrno(errno, path, false);
  }
  if (S_ISLNK(named.st_mode)) {
    refused = NotOwnFileWords(path, LinkRule::kNever);
    // A link is refused even when NotOwnFileWords has nothing to say against it.
    if (refused.empty()) refused = BaseFileName(path) + " is a symbolic link";
  } else if (FileIdentity{named.st_dev, named.st_ino} != identity) {
    refused = BaseFileName(path) + " is not the file that was checked";
  }
  return refused.empty();
}

}  // namespace

void RemoveFile(const std::string& path, FileIdentity identity) {
  std::string refused;
  if (!RemovableAs(path, identity, refused)) RaiseRefusedBase(refused, path);
  if (unlink(path.c_str()) != 0 && errno != ENOENT) RaiseErrno(errno, path, true);
  // Reached also when the name was already gone, so a removal made earlier without a sync is put
  // on disk too.
  SyncDirectory(ParentDirectory(path));
}

bool RemoveName(const std::string& path, FileIdentity identity) {
  try {
    std::string refused;
    // The words in refused are dropped: a refusal and a failed look-up both come back as plain
    // false.
    if (!RemovableAs(path, identity, refused)) return false;
  } catch (const RunError&) {
    return false;
  }
  return unlink(path.c_str()) == 0 || errno == ENOENT;
}

}  // namespace telvo
