// DOS text files: streaming line reader and appending line writer.
#include "platform/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/dos_path.h"
#include "platform/open_for_update.h"
#include "platform/run_error.h"

namespace telvo {

namespace {

constexpr char kCtrlZ = 0x1A;
constexpr std::size_t kAppendChunk = 65536;

int OpenOrRaise(const std::string& path, int flags, bool forWriting) {
  int fd;
  do {
    fd = open(path.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    if (errno == ENOENT) RaiseMissing(path);
    RaiseErrno(errno, path, forWriting);
  }
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    close(fd);
    RaiseErrno(EISDIR, path, forWriting);
  }
  return fd;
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

}  // namespace

LineReader::LineReader(const std::string& dosPath) : path_(ResolveDosPath(dosPath)) {
  fd_ = OpenOrRaise(path_, O_RDONLY, false);
}

LineReader::~LineReader() {
  if (fd_ >= 0) close(fd_);
}

bool LineReader::Fill() {
  ssize_t got;
  do {
    got = read(fd_, buffer_, sizeof buffer_ - 1);
  } while (got < 0 && errno == EINTR);
  if (got < 0) RaiseErrno(errno, path_, false);
  begin_ = 0;
  end_ = static_cast<std::size_t>(got);
  buffer_[end_] = '\0';
  if (got == 0) ended_ = true;
  return got > 0;
}

bool LineReader::ReadLine(std::string& line, std::size_t keep) {
  line.clear();
  bool any = false;
  while (true) {
    if (begin_ == end_ && (ended_ || !Fill())) return any;
    if (skipLf_) {
      // The line ended at a CR: a LF after it (NULs between them are dropped) belongs to it.
      const char next = buffer_[begin_];
      if (next == '\0' || next == '\n') ++begin_;
      skipLf_ = next == '\0';
      if (next == '\0' || next == '\n') continue;
    }
    // The buffer ends in a NUL, which strcspn stops at like the NULs of the data.
    std::size_t stop = begin_ + std::strcspn(buffer_ + begin_, "\r\n\x1A");
    if (stop > begin_) {
      any = true;
      std::size_t room = keep > line.size() ? keep - line.size() : 0;
      line.append(buffer_ + begin_, std::min(room, stop - begin_));
    }
    begin_ = stop;
    if (stop == end_) continue;
    char c = buffer_[begin_++];
    if (c == '\0') continue;  // dropped: a NUL alone makes no line
    if (c == kCtrlZ) {
      ended_ = true;
      begin_ = end_;
      return any;
    }
    if (c == '\r') skipLf_ = true;
    return true;
  }
}

long CountLines(const std::string& dosPath) {
  LineReader reader(dosPath);
  std::string line;
  long count = 0;
  while (reader.ReadLine(line, 0)) ++count;
  return count;
}

TextAppender::TextAppender(const std::string& dosPath) : path_(ResolveDosPath(dosPath)) {
  fd_ = OpenForUpdate(path_, created_);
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
  originalLength_ = info.st_size;
  writeOffset_ = originalLength_;

  // Appending starts at a Ctrl-Z in the last 128 bytes.
  off_t tailStart = std::max<off_t>(0, originalLength_ - 128);
  std::string tail(static_cast<std::size_t>(originalLength_ - tailStart), '\0');
  if (!tail.empty()) {
    ssize_t got = pread(fd_, tail.data(), tail.size(), tailStart);
    if (got < 0) RaiseErrno(errno, path_, false);
    tail.resize(static_cast<std::size_t>(got));
    std::size_t ctrlZ = tail.find(kCtrlZ);
    if (ctrlZ != std::string::npos) {
      writeOffset_ = tailStart + static_cast<off_t>(ctrlZ);
      overwrittenTail_ = tail.substr(ctrlZ);
    }
  }
}

TextAppender::~TextAppender() {
  if (fd_ >= 0) close(fd_);
}

void TextAppender::WriteLine(std::string_view line) {
  pending_.append(line);
  pending_.append("\r\n");
  if (pending_.size() >= kAppendChunk) Flush();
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

bool TextAppender::RollBack() {
  pending_.clear();
  if (created_) {
    close(fd_);
    fd_ = -1;
    return unlink(path_.c_str()) == 0;
  }
  bool ok = ftruncate(fd_, originalLength_) == 0;
  if (ok && !overwrittenTail_.empty()) {
    off_t at = originalLength_ - static_cast<off_t>(overwrittenTail_.size());
    ok = pwrite(fd_, overwrittenTail_.data(), overwrittenTail_.size(), at) ==
         static_cast<ssize_t>(overwrittenTail_.size());
  }
  writeOffset_ = originalLength_ - static_cast<off_t>(overwrittenTail_.size());
  return ok;
}

}  // namespace telvo
