// DOS text files: a streaming line reader.
//
// Reading: a line ends at CR LF, at CR, or at a LF standing alone; NUL bytes are dropped; the end
// of the file or a Ctrl-Z ends the last line; a file that ends with a line end has no extra empty
// line. Memory stays bounded by the buffer and what the caller keeps, however long a line is.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files/file_stamp.h"
#include "platform/process/run_error.h"

namespace telvo {

// The longest line a reader that needs whole lines takes; a longer one is "Line too long".
inline constexpr std::size_t kLineLimit = 65536;

// No size limit for an input (tests; callers name the limit of their kind of file).
inline constexpr off_t kNoSizeLimit = -1;

// Test seam: the size of the buffer a LineReader reads into, taken when the reader is made (0
// counts as 1). The fuzzers make it tiny, so that line ends, NULs and Ctrl-Z fall at refills.
struct LineReaderSettings {
  std::size_t bufferSize = 65536;
};

extern LineReaderSettings lineReaderSettings;

// Which file a descriptor has open, to tell whether two names are one file.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

class LineReader {
 public:
  // Opens the DOS path for reading (see OpenInput: never waits). Raises a RunError when that
  // fails. Reading past sizeLimit bytes raises "Input too large" (65), so an input that never
  // ends (/dev/zero) cannot hold the run.
  explicit LineReader(const std::string& dosPath, off_t sizeLimit = kNoSizeLimit);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Reads the next line into line, keeping at most keep bytes of it (the rest of the line is
  // skipped, never held). False at the end of the file. For callers to whom only the first keep
  // bytes of a line can matter.
  bool ReadLine(std::string& line, std::size_t keep = static_cast<std::size_t>(-1));

  // The same as ReadLine(line, keep), without copying when it can: head is the first keep bytes of
  // the next line, a view into the reader's buffer (or into a copy of its own for a line that
  // spans a refill or holds NULs), valid until the next read. For a pass over a long file in
  // which most lines are only looked at.
  bool ReadLineHead(std::string_view& head, std::size_t keep);

  // Reads the next whole line; a line longer than kLineLimit raises "Line too long" (65) naming
  // the file. False at the end of the file.
  bool ReadWholeLine(std::string& line);

  // Reads the next piece of a line, at most room (> 0) bytes, into piece; lineEnded tells whether
  // the line ends with it. A line comes as one or more pieces, the last with lineEnded set (it may
  // be empty). False at the end of the file, when no line is left.
  bool ReadLinePart(std::string& piece, std::size_t room, bool& lineEnded);

  // When the input is not a regular file (a FIFO, a terminal, a socket), reads all of it now into
  // a temporary file (deleted when the reader ends), from which the lines then come; the size
  // limit holds as for reading. A regular file is left as it is. Called before the first line is
  // read, so that a slow or silent input holds the run only here, never while a lock is held.
  void SpoolIfStream();

  // The byte offset in the file where the line last read began.
  off_t lineStart() const { return lineStart_; }
  FileIdentity identity() const { return identity_; }
  // The file as it was when it was opened.
  const FileStamp& stamp() const { return stamp_; }
  const std::string& path() const { return path_; }

 private:
  bool Fill();
  std::size_t NextStop();
  bool Scan(std::string& out, std::size_t room, bool skipExcess, bool& lineEnded,
            std::size_t& excess);
  std::string path_;
  int fd_ = -1;
  off_t sizeLimit_ = kNoSizeLimit;
  off_t bufferOffset_ = 0;  // file offset of buffer_[0]
  off_t lineStart_ = 0;
  FileIdentity identity_;
  FileStamp stamp_;
  std::size_t bufferSize_;          // lineReaderSettings.bufferSize when the reader was made
  std::unique_ptr<char[]> buffer_;  // bufferSize_ bytes
  // Where the next CR, LF, Ctrl-Z or NUL lies in the buffer (end_ when none; kUnknown: not
  // searched since the last fill).
  static constexpr std::size_t kUnknown = static_cast<std::size_t>(-1);
  std::size_t nextStop_ = kUnknown;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool ended_ = false;    // end of file or Ctrl-Z seen
  bool skipLf_ = false;   // the last line ended at a CR: a LF right after it belongs to it
  bool inLine_ = false;   // part of the current line has been read
  bool canWait_ = true;   // a FIFO or the like: reads wait for data
  std::string headCopy_;  // ReadLineHead's line when it cannot be a view
};

}  // namespace telvo
