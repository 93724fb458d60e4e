// Reading the captured frames: hex lines of cells.
#include "frames_file.h"

#include <fstream>

namespace telvo::bench {
namespace {

// Decodes each captured line into one screen of cells, two lowercase hex digits a byte, dropping
// every frame at the first malformed line.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Relies on ReadFrames' length check to keep at + 1 inside the line; "1f" gives 1 * 16 + 15 = 31.
int HexByte(const std::string& line, std::size_t at) {
  const int high = HexDigit(line[at]);
  const int low = HexDigit(line[at + 1]);
  return high < 0 || low < 0 ? -1 : high * 16 + low;
}

}  // namespace

std::vector<ScreenCells> ReadFrames(const std::string& path) {
  std::vector<ScreenCells> frames;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    // Four digits a cell, so even a trailing CR rejects the file.
    if (line.size() != 4 * kScreenCells) return {};
    ScreenCells cells{};
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const int ch = HexByte(line, 4 * i);
      const int attr = HexByte(line, 4 * i + 2);
      if (ch < 0 || attr < 0) return {};
      cells[i] = Cell{static_cast<std::uint8_t>(ch), static_cast<std::uint8_t>(attr)};
    }
    frames.push_back(cells);
  }
  // An unopened file also ends here, empty, as the first getline fails.
  return frames;
}

}  // namespace telvo::bench
