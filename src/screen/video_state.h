// The direct-video layer's picture of the text screen, refreshed from the platform before every
// operation: mode, columns, rows and active page. There is no CGA on this platform, so no write
// waits for a retrace.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/terminal/video.h"

namespace telvo {

// What the PC's BIOS reported of the text screen; the defaults are the monochrome ones.
struct VideoState {
  std::uint8_t mode = 7;
  std::uint8_t columns = 80;
  std::uint8_t rows = 25;
  std::uint8_t page = 0;
};

// The one video state of the run, shared by every operation of screen/direct_video.h.
extern VideoState videoState;

// Brings videoState up to date with the platform's screen.
void RefreshVideoState();

// The eight passes of DISSOLVE, in the order they run: each blanks every eighth cell from its
// phase on.
constexpr std::array<int, 8> kDissolvePhases = {0, 7, 1, 6, 2, 5, 3, 4};

// Test seam: while record is set, DISSOLVE keeps a copy of the screen after each pass.
struct DissolveTrace {
  bool record = false;
  std::vector<ScreenCells> afterPass;
};

// The trace DISSOLVE keeps while dissolveTrace.record is set.
extern DissolveTrace dissolveTrace;

}  // namespace telvo
