// Opening a file for reading and writing, creating it when it is missing.
#pragma once

#include <string>

namespace telvo {

// The descriptor of path opened read-write; created (empty, and created set) when missing.
// Raises the RunError for a failure: "Path not found" when the directory is missing.
int OpenForUpdate(const std::string& path, bool& created);

}  // namespace telvo
