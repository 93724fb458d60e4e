// DOS text files: streaming line reader and appending line writer.
#include "platform/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/checked_close.h"
#include "platform/dos_path.h"
#include "platform/input_file.h"
#include "platform/open_for_update.h"
#include "platform/run_error.h"

namespace telvo {

LineReaderSettings lineReaderSettings;

namespace {

constexpr char kCtrlZ = 0x1A;
constexpr std::size_t kAppendChunk = 65536;

FileIdentity IdentityOf(int fd) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return {};
  return {info.st_dev, info.st_ino};
}

std::string SizeText(off_t bytes) {
  constexpr off_t kMiB = 1024 * 1024;
  if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
  return std::to_string(bytes) + " bytes";
}

// Writes all of data at offset; a short write counts as a full disk.
void WriteAllAt(int fd, const char* data, std::size_t size, off_t offset, const std::string& path) {
  ssize_t written;
  do {
    written = pwrite(fd, data, size, offset);
  } while (written < 0 && errno == EINTR);
  if (written < 0) RaiseErrno(errno, path, true);
  if (static_cast<std::size_t>(written) != size) RaiseRunError("Disk full", path, kExitIoErr);
}

// Appending starts at a Ctrl-Z in the last 128 bytes of a file of length bytes, otherwise at
// its end; overwritten gets the bytes from that Ctrl-Z on.
off_t AppendOffset(int fd, off_t length, const std::string& path, std::string& overwritten) {
  const off_t tailStart = std::max<off_t>(0, length - 128);
  std::string tail(static_cast<std::size_t>(length - tailStart), '\0');
  if (tail.empty()) return length;
  const ssize_t got = pread(fd, tail.data(), tail.size(), tailStart);
  if (got < 0) RaiseErrno(errno, path, false);
  tail.resize(static_cast<std::size_t>(got));
  const std::size_t ctrlZ = tail.find(kCtrlZ);
  if (ctrlZ == std::string::npos) return length;
  overwritten = tail.substr(ctrlZ);
  return tailStart + static_cast<off_t>(ctrlZ);
}

// A new file in directory that has no name, so that nothing is left behind however the run ends.
int OpenUnnamedFile(const std::string& directory) {
  int fd;
  while ((fd = open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600)) < 0 &&
         errno == EINTR) {
  }
  if (fd >= 0) return fd;
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) RaiseErrno(errno, directory, true);
  // A file system without O_TMPFILE: a named file, removed at once.
  std::string name = directory + "/telvo-XXXXXX";
  fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) RaiseErrno(errno, directory, true);
  unlink(name.c_str());
  return fd;
}

}  // namespace

AppendPreview PreviewAppend(const std::string& dosPath) {
  const std::string path = ResolveDosPath(dosPath);
  AppendPreview preview;
  if (!ExistsOrCouldBeCreated(path)) return preview;
  // The checks of the opening, in its order: a directory, permission, not a regular file.
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) RaiseErrno(errno, path, true);
  if (S_ISDIR(info.st_mode)) RaiseErrno(EISDIR, path, true);
  if (faccessat(AT_FDCWD, path.c_str(), R_OK | W_OK, AT_EACCESS) != 0) {
    RaiseErrno(errno, path, true);
  }
  if (!S_ISREG(info.st_mode)) RaiseErrno(EINVAL, path, true);
  const int fd = OpenInput(path);
  std::string overwritten;
  try {
    preview.exists = true;
    preview.identity = IdentityOf(fd);
    preview.length = info.st_size;
    preview.at = AppendOffset(fd, preview.length, path, overwritten);
  } catch (...) {
    close(fd);
    throw;
  }
  close(fd);
  return preview;
}

LineReader::LineReader(const std::string& dosPath, off_t sizeLimit)
    : path_(ResolveDosPath(dosPath)),
      sizeLimit_(sizeLimit),
      bufferSize_(std::max<std::size_t>(lineReaderSettings.bufferSize, 1)),
      buffer_(std::make_unique_for_overwrite<char[]>(bufferSize_ + 1)) {
  struct stat info {};
  fd_ = OpenInput(path_, &info);
  identity_ = {info.st_dev, info.st_ino};
  canWait_ = !S_ISREG(info.st_mode);  // a FIFO, a terminal or a socket waits for its data
}

LineReader::~LineReader() {
  if (fd_ >= 0) close(fd_);
}

void LineReader::SpoolIfStream() {
  if (!canWait_) return;
  const char* tmpdir = std::getenv("TMPDIR");
  const std::string directory = tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
  const int spool = OpenUnnamedFile(directory);
  try {
    off_t total = 0;
    while (true) {
      const std::size_t got = ReadInput(fd_, buffer_.get(), bufferSize_, path_, true);
      if (got == 0) break;
      total += static_cast<off_t>(got);
      if (sizeLimit_ >= 0 && total > sizeLimit_) {
        RaiseRunError("Input too large (over " + SizeText(sizeLimit_) + ")", path_, kExitDataErr);
      }
      WriteAllAt(spool, buffer_.get(), got, total - static_cast<off_t>(got), directory);
    }
  } catch (...) {
    close(spool);
    throw;
  }
  close(fd_);
  fd_ = spool;
  canWait_ = false;
}

bool LineReader::Fill() {
  bufferOffset_ += static_cast<off_t>(end_);
  const std::size_t got = ReadInput(fd_, buffer_.get(), bufferSize_, path_, canWait_);
  begin_ = 0;
  end_ = got;
  buffer_[end_] = '\0';
  if (got == 0) ended_ = true;
  if (sizeLimit_ >= 0 && bufferOffset_ + static_cast<off_t>(got) > sizeLimit_) {
    RaiseRunError("Input too large (over " + SizeText(sizeLimit_) + ")", path_, kExitDataErr);
  }
  return got > 0;
}

// Reads the current line on, appending at most room bytes of it to out. With skipExcess the rest
// of the line is read and dropped (counted in excess) and it returns at the line's end; without,
// it returns once room bytes are taken and more of the line follows (lineEnded false).
bool LineReader::Scan(std::string& out, std::size_t room, bool skipExcess, bool& lineEnded,
                      std::size_t& excess) {
  lineEnded = false;
  while (true) {
    if (begin_ == end_ && (ended_ || !Fill())) {
      lineEnded = true;
      const bool had = inLine_;
      inLine_ = false;
      return had;
    }
    if (skipLf_) {
      // The line ended at a CR: a LF after it (NULs between them are dropped) belongs to it.
      const char next = buffer_[begin_];
      if (next == '\0' || next == '\n') ++begin_;
      skipLf_ = next == '\0';
      if (next == '\0' || next == '\n') continue;
    }
    // The buffer ends in a NUL, which strcspn stops at like the NULs of the data.
    const std::size_t stop = begin_ + std::strcspn(buffer_.get() + begin_, "\r\n\x1A");
    if (stop > begin_) {
      if (!inLine_) lineStart_ = bufferOffset_ + static_cast<off_t>(begin_);
      inLine_ = true;
      const std::size_t length = stop - begin_;
      const std::size_t take = std::min(room, length);
      out.append(buffer_.get() + begin_, take);
      room -= take;
      if (take < length) {
        if (!skipExcess) {
          begin_ += take;
          return true;
        }
        excess += length - take;
      }
    }
    begin_ = stop;
    if (stop == end_) continue;
    const char c = buffer_[begin_];
    if (c == '\0') {  // dropped: a NUL alone makes no line
      ++begin_;
      continue;
    }
    if (!inLine_) lineStart_ = bufferOffset_ + static_cast<off_t>(begin_);
    ++begin_;
    lineEnded = true;
    if (c == kCtrlZ) {
      ended_ = true;
      begin_ = end_;
      const bool had = inLine_;
      inLine_ = false;
      return had;
    }
    if (c == '\r') skipLf_ = true;
    inLine_ = false;
    return true;
  }
}

bool LineReader::ReadLine(std::string& line, std::size_t keep) {
  line.clear();
  bool lineEnded = false;
  std::size_t excess = 0;
  return Scan(line, keep, true, lineEnded, excess);
}

bool LineReader::ReadWholeLine(std::string& line) {
  line.clear();
  bool lineEnded = false;
  std::size_t excess = 0;
  const bool any = Scan(line, kLineLimit, true, lineEnded, excess);
  if (excess > 0) {
    RaiseRunError("Line too long (over " + std::to_string(kLineLimit) + " bytes)", path_,
                  kExitDataErr);
  }
  return any;
}

bool LineReader::ReadLinePart(std::string& piece, std::size_t room, bool& lineEnded) {
  piece.clear();
  std::size_t excess = 0;
  return Scan(piece, std::max<std::size_t>(room, 1), false, lineEnded, excess);
}

long CountLines(const std::string& dosPath, off_t sizeLimit) {
  LineReader reader(dosPath, sizeLimit);
  std::string line;
  long count = 0;
  while (reader.ReadLine(line, 0)) ++count;
  return count;
}

off_t CutFileBack(const std::string& dosPath, off_t length) {
  const std::string path = ResolveDosPath(dosPath);
  int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) RaiseErrno(errno, path, true);
  struct stat info {};
  if (fstat(fd, &info) != 0 || ftruncate(fd, length) != 0) {
    const int err = errno;
    close(fd);
    RaiseErrno(err, path, true);
  }
  try {
    SyncData(fd, path);
    CheckedClose(fd, path);
  } catch (...) {
    if (fd >= 0) close(fd);
    throw;
  }
  return info.st_size;
}

TextAppender::TextAppender(const std::string& dosPath) : path_(ResolveDosPath(dosPath)) {
  fd_ = OpenForUpdate(path_, created_);
  identity_ = IdentityOf(fd_);
  try {
    FindAppendPoint();
  } catch (...) {
    // Nothing was written yet: only a file made here is taken away again.
    if (created_) unlink(path_.c_str());
    close(fd_);
    fd_ = -1;
    throw;
  }
}

void TextAppender::FindAppendPoint() {
  struct stat info {};
  if (fstat(fd_, &info) != 0) RaiseErrno(errno, path_, false);
  if (!S_ISREG(info.st_mode)) RaiseErrno(S_ISDIR(info.st_mode) ? EISDIR : EINVAL, path_, true);
  originalLength_ = info.st_size;
  writeOffset_ = AppendOffset(fd_, originalLength_, path_, overwrittenTail_);
}

TextAppender::~TextAppender() {
  if (fd_ >= 0) close(fd_);
}

void TextAppender::Write(std::string_view bytes) {
  pending_.append(bytes);
  if (pending_.size() >= kAppendChunk) Flush();
}

void TextAppender::WriteLine(std::string_view line) {
  pending_.append(line);
  Write("\r\n");
}

void TextAppender::Flush() {
  if (pending_.empty()) return;
  WriteAllAt(fd_, pending_.data(), pending_.size(), writeOffset_, path_);
  writeOffset_ += static_cast<off_t>(pending_.size());
  // What remains of an overwritten tail past the new end is cut off, as DOS truncates there.
  if (writeOffset_ < originalLength_ && ftruncate(fd_, writeOffset_) != 0) {
    RaiseErrno(errno, path_, true);
  }
  pending_.clear();
}

void TextAppender::Sync() {
  Flush();
  SyncData(fd_, path_);
  if (created_) SyncDirectory(ParentDirectory(path_));
}

void TextAppender::Close() {
  Flush();
  CheckedClose(fd_, path_);
}

std::optional<RunError> TextAppender::TryRollBack() {
  pending_.clear();
  if (created_) {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (unlink(path_.c_str()) != 0 && errno != ENOENT) return ErrnoError(errno, path_, true);
    return std::nullopt;
  }
  if (fd_ < 0) fd_ = open(path_.c_str(), O_WRONLY | O_CLOEXEC);  // closed after it was written
  if (fd_ < 0) return ErrnoError(errno, path_, true);
  if (ftruncate(fd_, originalLength_) != 0) return ErrnoError(errno, path_, true);
  if (!overwrittenTail_.empty()) {
    const off_t at = originalLength_ - static_cast<off_t>(overwrittenTail_.size());
    const ssize_t put = pwrite(fd_, overwrittenTail_.data(), overwrittenTail_.size(), at);
    if (put < 0) return ErrnoError(errno, path_, true);
    if (static_cast<std::size_t>(put) != overwrittenTail_.size()) {
      return RunError("Disk full", path_, kExitIoErr);
    }
  }
  writeOffset_ = originalLength_ - static_cast<off_t>(overwrittenTail_.size());
  if (fdatasync(fd_) != 0) return ErrnoError(errno, path_, true);
  return std::nullopt;
}

bool TextAppender::RollBack(std::optional<RunError>& failure) {
  failure = TryRollBack();
  return !failure.has_value();
}

}  // namespace telvo
