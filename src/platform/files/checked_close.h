// Closing a file that was written, with the close's error reported: on network file systems
// close is where a failed write-back shows.
#pragma once

#include <string>

namespace telvo {

// Closes fd and sets it to -1. When the close fails, fd is left as a duplicate still open on the
// same file (so that a roll-back can cut it back and a lock on it stays held) and the error is
// raised as a write error naming path.
void CheckedClose(int& fd, const std::string& path);

// Puts what was written to fd on disk (fdatasync); raises a write error naming path on failure.
void SyncData(int fd, const std::string& path);

// Puts the directory entries of directory on disk (a file created in it stays created); raises
// a write error naming directory on failure.
void SyncDirectory(const std::string& directory);

}  // namespace telvo
