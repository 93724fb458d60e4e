// The frames capture_frames.py takes from a real run, read back for the byte counts: one line a
// frame, the 80 x 25 cells as hex (character, attribute, row by row), "#" lines skipped.
#pragma once

#include <string>
#include <vector>

#include "platform/terminal/video.h"

namespace telvo::bench {

// Every frame of the file at path in order; empty when it cannot be read or a line is not
// 4,000 hex digits of cells.
std::vector<ScreenCells> ReadFrames(const std::string& path);

}  // namespace telvo::bench
