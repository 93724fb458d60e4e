// What the presenter needs to know of a terminal, read once from terminfo and turned into ready
// byte strings: a cursor motion for every cell, a full pen change for every attribute, and the
// take-over and hand-back sequences. Frames are then composed without calling terminfo again, and
// a signal handler can hand the terminal back with bytes computed in advance.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/video.h"

namespace telvo {

struct TerminalCaps {
  int colours = 0;          // 16, 8, or 0 (no colour: bold and reverse stand in)
  bool altScreen = false;   // smcup/rmcup exist
  bool wrapsEarly = false;  // auto margins without the xenl glitch: the last column wraps at once
  std::string takeOver;     // alternate screen, keypad-free, attributes reset, cursor hidden
  std::string handBack;     // attributes reset, cursor visible, main screen
  std::string clear;        // attributes reset and the whole screen blanked
  std::string hideCursor;
  std::string showCursor;
  std::string bell;
  std::array<std::string, 256> pen;  // sets the attribute from any previous state
  std::vector<std::string> moveTo;   // kScreenCells cursor motions, row-major

  const std::string& Move(int row, int column) const {
    return moveTo[static_cast<std::size_t>(row * kScreenColumns + column)];
  }
};

// The terminal type as the presenter can drive it. False (no screen) when term is empty or
// "dumb", terminfo does not know it, or it cannot address the cursor.
bool LoadTerminalCaps(const std::string& term, TerminalCaps& caps);

// ANSI colour number of a PC colour: red and blue trade places (bits 0 and 2 swap).
int AnsiColour(int pcColour);

}  // namespace telvo
