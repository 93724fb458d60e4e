// The DOS line rules as a plain model for the fuzz targets: the lines a text file holds.
#pragma once

#include <string>
#include <vector>

namespace telvo::fuzz {

// NULs are dropped; then CR LF, CR or a lone LF end a line; Ctrl-Z or the end of the data ends
// the last line, which exists only when something came after the last line end.
std::vector<std::string> ModelLines(const std::string& data);

}  // namespace telvo::fuzz
