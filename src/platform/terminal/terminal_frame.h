// The presenter's core: from what the terminal shows now and what video memory holds, the bytes
// that bring the terminal up to date. Only cells it would show otherwise are sent, in runs after
// one cursor motion, the pen changed only where the attribute changes; the cursor is hidden while
// cells are drawn and put back where video memory has it. No I/O: tests feed the bytes to a
// terminal emulator.
#pragma once

#include <cstdint>
#include <string>

#include "platform/terminal/terminal_caps.h"
#include "platform/terminal/video.h"

namespace telvo {

// What the terminal shows, as far as the presenter knows it.
struct TerminalView {
  ScreenCells cells{};
  bool cellsKnown = false;  // false: the terminal shows something else; every cell is drawn
  int pen = -1;             // attribute in effect; -1 unknown
  int row = -1;             // terminal cursor; -1 unknown
  int column = -1;
  int cursorShown = -1;  // 1 shown, 0 hidden, -1 unknown
  int lineDrawing = -1;  // the terminal's line-drawing set: 1 selected, 0 not, -1 unknown
  std::uint64_t bellsSent = 0;
};

// The terminal's size in cells. A terminal smaller than 80 x 25 shows the top-left part of the
// screen that fits; the cursor is hidden while it stands outside that part.
struct TerminalSize {
  int rows = kScreenRows;
  int columns = kScreenColumns;
};

// Where the screen's top-left cell stands on the terminal (row and column from 0): centred on a
// larger terminal, at the top left of a smaller one (in each direction apart).
struct ScreenOrigin {
  int top = 0;
  int left = 0;
};
ScreenOrigin CentredOrigin(TerminalSize size);

// True when the terminal has fewer rows or columns than the screen.
bool SmallerThanScreen(TerminalSize size);

// True when a terminal of this size leaves out a cell of the screen that shows something: a
// character other than a blank (a blank's colour alone is no loss).
bool CutsSomething(const ScreenCells& cells, TerminalSize size);

// Bytes that make the terminal show cells and cursor, the screen placed where caps' cursor motions
// put it (AimCursorMotions), with the rest of the terminal blank, and ring the bell once for every
// ring counted in bells beyond shown.bellsSent; shown is brought up to date. Empty when nothing
// changed.
std::string ComposeFrame(const TerminalCaps& caps, TerminalView& shown, const ScreenCells& cells,
                         const CursorState& cursor, TerminalSize size, std::uint64_t bells);

}  // namespace telvo
