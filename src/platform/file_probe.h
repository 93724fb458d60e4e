// Whether a file can be opened for reading, and whether a directory exists.
#pragma once

#include <string>

namespace telvo {

bool CanOpenForReading(const std::string& dosPath);  // every failure is false
bool DirectoryExists(const std::string& dosPath);
// Whether the DOS path names anything at all, a symbolic link to nothing included.
bool NameExists(const std::string& dosPath);

}  // namespace telvo
