// Test support for the presenter's terminal tests: a real terminfo entry loaded, a blank screen,
// and a count of a byte sequence in a frame.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/terminal_caps.h"
#include "platform/terminal/video.h"

namespace telvo::test {

inline TerminalCaps Load(const char* term) {
  TerminalCaps caps;
  EXPECT_TRUE(LoadTerminalCaps(term, caps)) << term;
  return caps;
}

inline ScreenCells Blank() {
  ScreenCells cells;
  cells.fill(Cell{});
  return cells;
}

inline std::size_t Count(const std::string& haystack, const std::string& needle) {
  std::size_t n = 0;
  for (std::size_t at = haystack.find(needle); at != std::string::npos;
       at = haystack.find(needle, at + needle.size()))
    ++n;
  return n;
}

}  // namespace telvo::test
