// DOS text files: a streaming line reader and an appending line writer.
//
// Reading: a line ends at CR LF, at CR, or at a LF standing alone; NUL bytes are dropped; the end
// of the file or a Ctrl-Z ends the last line; a file that ends with a line end has no extra empty
// line. Writing: CR LF after every line. Appending starts at a Ctrl-Z found in the last 128
// bytes (overwriting it), otherwise at the end; a missing file is created.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace telvo {

class LineReader {
 public:
  // Opens the DOS path for reading; raises a RunError when that fails.
  explicit LineReader(const std::string& dosPath);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Reads the next line into line, keeping at most keep bytes of it (the rest of the line is
  // skipped, never held). False at the end of the file.
  bool ReadLine(std::string& line, std::size_t keep = static_cast<std::size_t>(-1));

  const std::string& path() const { return path_; }

 private:
  bool Fill();
  std::string path_;
  int fd_ = -1;
  char buffer_[65536 + 1];  // one more for the NUL that ends a scan
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool ended_ = false;   // end of file or Ctrl-Z seen
  bool skipLf_ = false;  // the last line ended at a CR: a LF right after it belongs to it
};

// Counts the lines of a text file by the reading rules.
long CountLines(const std::string& dosPath);

class TextAppender {
 public:
  // Opens (creating when missing) the DOS path for appending by the Ctrl-Z rule. Raises a
  // RunError when that fails. Nothing is written until WriteLine.
  explicit TextAppender(const std::string& dosPath);
  ~TextAppender();
  TextAppender(const TextAppender&) = delete;
  TextAppender& operator=(const TextAppender&) = delete;

  // Buffers the line and CR LF; writes through when the buffer fills.
  void WriteLine(std::string_view line);
  // Writes out everything buffered; raises a RunError on any failure, short writes included.
  void Flush();
  // Puts the file back as it was when it was opened: its length and the bytes the Ctrl-Z rule
  // overwrote; a file this appender created is removed. Never raises; false when it failed.
  bool RollBack();

  const std::string& path() const { return path_; }
  bool created() const { return created_; }

 private:
  void FindAppendPoint();
  std::string path_;
  int fd_ = -1;
  bool created_ = false;
  off_t originalLength_ = 0;
  off_t writeOffset_ = 0;
  std::string overwrittenTail_;  // bytes from the Ctrl-Z on, restored by RollBack
  std::string pending_;
};

}  // namespace telvo
