// Whether a file can be opened for reading, and whether a directory exists.
#pragma once

#include <string>

namespace telvo {

// Whether the DOS path names a file (not a directory) that can be opened for reading now; every
// failure is false.
[[nodiscard]] bool CanOpenForReading(const std::string& dosPath);
// Whether the DOS path names a directory (through a symbolic link too).
[[nodiscard]] bool DirectoryExists(const std::string& dosPath);
// Whether the DOS path names a regular file (through a symbolic link too); every failure is false.
[[nodiscard]] bool IsRegularFile(const std::string& dosPath);
// Whether the DOS path names anything at all, a symbolic link to nothing included.
[[nodiscard]] bool NameExists(const std::string& dosPath);

}  // namespace telvo
