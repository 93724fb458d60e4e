// DOS text files: the streaming line reader.
#include "platform/files/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/files/dos_path.h"
#include "platform/files/input_file.h"
#include "platform/process/run_error.h"

namespace telvo {

LineReaderSettings lineReaderSettings;

namespace {

constexpr char kCtrlZ = 0x1A;

std::string SizeText(off_t bytes) {
  constexpr off_t kMiB = 1024 * 1024;
  if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
  return std::to_string(bytes) + " bytes";
}

// Whether c ends or interrupts a line: CR, LF, Ctrl-Z or NUL, all of them at most 0x1A.
bool IsLineStop(char c) {
  constexpr std::uint32_t kStopBits = 1U << '\r' | 1U << '\n' | 1U << kCtrlZ | 1U << 0;
  const auto byte = static_cast<unsigned char>(c);
  return byte <= kCtrlZ && (kStopBits >> byte & 1U) != 0;
}

// The first CR, LF, Ctrl-Z or NUL in data[from, end), or end when there is none. Sixteen bytes
// are looked at a time where the processor has SSE2 (every x86-64): the bytes at most 0x1A are
// picked out with one comparison, and only those are looked at one by one.
std::size_t FindLineStop(const char* data, std::size_t from, std::size_t end) {
  std::size_t at = from;
#if defined(__SSE2__)
  const __m128i highestStop = _mm_set1_epi8(kCtrlZ);
  for (; end - at >= 16; at += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
    const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(bytes, highestStop), bytes);
    for (auto candidates = static_cast<unsigned>(_mm_movemask_epi8(low)); candidates != 0;
         candidates &= candidates - 1) {
      const std::size_t place = at + static_cast<std::size_t>(std::countr_zero(candidates));
      if (IsLineStop(data[place])) return place;
    }
  }
#endif
  for (; at < end; ++at) {
    if (IsLineStop(data[at])) return at;
  }
  return end;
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

LineReader::LineReader(const std::string& dosPath, off_t sizeLimit)
    : sizeLimit_(sizeLimit),
      bufferSize_(std::max<std::size_t>(lineReaderSettings.bufferSize, 1)),
      buffer_(std::make_unique_for_overwrite<char[]>(bufferSize_ + 1)) {
  struct stat info {};
  fd_ = OpenDosInput(dosPath, path_, &info);
  identity_ = {info.st_dev, info.st_ino};
  stamp_ = StampOfStatus(info);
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

std::size_t LineReader::NextStop() {
  // The stop found is the first at or after where the scan stood, so it stays right until the
  // scan passes it: every byte of a buffer is looked at once.
  if (nextStop_ == kUnknown || nextStop_ < begin_) {
    nextStop_ = FindLineStop(buffer_.get(), begin_, end_);
  }
  return nextStop_;
}

bool LineReader::Fill() {
  bufferOffset_ += static_cast<off_t>(end_);
  const std::size_t got = ReadInput(fd_, buffer_.get(), bufferSize_, path_, canWait_);
  begin_ = 0;
  end_ = got;
  nextStop_ = kUnknown;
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
    const std::size_t stop = NextStop();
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

bool LineReader::ReadLineHead(std::string_view& head, std::size_t keep) {
  // The LF of a CR LF is dropped here, unless NULs stand between them (Scan drops those).
  if (skipLf_ && begin_ < end_ && buffer_[begin_] != '\0') {
    if (buffer_[begin_] == '\n') ++begin_;
    skipLf_ = false;
  }
  if (!skipLf_ && !inLine_ && begin_ < end_) {
    const std::size_t stop = NextStop();
    // A line that ends in this buffer at a CR or LF, with no NUL in it, is looked at in place.
    if (stop < end_ && (buffer_[stop] == '\r' || buffer_[stop] == '\n')) {
      lineStart_ = bufferOffset_ + static_cast<off_t>(begin_);
      head = std::string_view(buffer_.get() + begin_, std::min(stop - begin_, keep));
      skipLf_ = buffer_[stop] == '\r';
      begin_ = stop + 1;
      return true;
    }
  }
  if (!ReadLine(headCopy_, keep)) return false;
  head = headCopy_;
  return true;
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

}  // namespace telvo
