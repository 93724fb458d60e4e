// What tells whether a file is still the one read before: its device, inode, size and
// modification time, so that a run can keep what it read of an unchanged host file.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

namespace telvo {

// A file as stat(2) sees it; a stamp that is not valid stands for no file (or none read yet).
struct FileStamp {
  bool valid = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  long long modifiedNs = 0;  // modification time, nanoseconds since the epoch
  bool operator==(const FileStamp&) const = default;
};

// The stamp of a file's status.
FileStamp StampOfStatus(const struct stat& info);

// The stamp of what the Linux path names now (following links); not valid when it names nothing
// or cannot be asked. One stat call.
FileStamp StampOf(const std::string& path);

}  // namespace telvo
