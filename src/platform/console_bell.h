// The console bell as the presenter sees it: ConsoleBell (video.h) counts rings, and the presenter
// sends the terminal's bell for each ring it has not sent yet.
#pragma once

#include <cstdint>

namespace telvo {

// How many times ConsoleBell has rung since the program started.
std::uint64_t ConsoleBellRings();

}  // namespace telvo
