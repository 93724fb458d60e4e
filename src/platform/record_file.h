// Random-access files of 128-byte records, numbered from 1, with an exclusive lock over the
// whole file (an open-file-description fcntl lock, which DOS emulators see too).
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <string>

namespace telvo {

constexpr int kRecordSize = 128;
using Record = std::array<std::uint8_t, kRecordSize>;

class RecordFile {
 public:
  // Opens the DOS path for reading and writing, creating it empty when missing.
  explicit RecordFile(const std::string& dosPath);
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // Takes the write lock over the whole file, waiting at most timeoutMs. False on timeout.
  bool LockExclusive(int timeoutMs);

  off_t Length();
  // Record n (from 1); "Bad record number" when n is outside the file.
  Record Read(long n);
  // Writes record n with one write at its offset; a short write is an error.
  void Write(long n, const Record& record);
  // Cuts the file back to length. Never raises; false when it failed.
  bool Truncate(off_t length);
  // Removes the file again when this object created it and it is still empty.
  void RemoveIfCreatedEmpty();

  bool created() const { return created_; }
  const std::string& path() const { return path_; }

 private:
  bool StillNamedByPath();
  std::string path_;
  int fd_ = -1;
  bool created_ = false;
};

}  // namespace telvo
