// The console bell as the presenter sees it: ConsoleBell (video.h) counts rings, and the presenter
// sends the terminal's bell for each ring it has not sent yet.
#pragma once

#include <cstdint>

namespace telvo {

// Counts one ring; ConsoleBell calls it as it moves video memory's generation on, so that the
// presenter, woken for that change, finds the ring counted.
void CountConsoleBellRing();

// How many times ConsoleBell has rung since the program started. Any thread.
std::uint64_t ConsoleBellRings();

}  // namespace telvo
