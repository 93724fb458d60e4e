// Opening a file for reading and writing, creating it when it is missing.
#pragma once

#include <string>

namespace telvo {

// The descriptor of path opened read-write; created (empty, and created set) when missing.
// Raises the RunError for a failure: "Path not found" when the directory is missing, "Broken
// symbolic link" when the name is a link to nothing (it is never created through the link); a
// link to a file is followed only as LinkRule::kTrusted allows (own_file.h).
int OpenForUpdate(const std::string& path, bool& created);

}  // namespace telvo
