// What a DOS path names: a directory, a regular file, or anything at all.
#pragma once

#include <string>

namespace telvo {

// Whether the DOS path names a directory (through a symbolic link too).
[[nodiscard]] bool DirectoryExists(const std::string& dosPath);
// Whether the DOS path names a regular file (through a symbolic link too); every failure is false.
[[nodiscard]] bool IsRegularFile(const std::string& dosPath);
// Whether the DOS path names anything at all, a symbolic link to nothing included.
[[nodiscard]] bool NameExists(const std::string& dosPath);

}  // namespace telvo
