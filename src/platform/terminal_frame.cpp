// Frame composition: the difference between two screens as terminal bytes.
#include "platform/terminal_frame.h"

#include <algorithm>

#include "platform/cp437.h"

namespace telvo {

std::string ComposeFrame(const TerminalCaps& caps, TerminalView& shown, const ScreenCells& cells,
                         const CursorState& cursor, TerminalSize size, std::uint64_t bells) {
  std::string out;
  int rows = std::clamp(size.rows, 0, kScreenRows);
  int columns = std::clamp(size.columns, 0, kScreenColumns);

  if (!shown.cellsKnown) {
    out += caps.clear;
    shown.pen = -1;
    shown.row = 0;
    shown.column = 0;
  }
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      std::size_t at = static_cast<std::size_t>(row * kScreenColumns + column);
      const Cell& cell = cells[at];
      if (shown.cellsKnown && shown.cells[at] == cell) continue;
      shown.cells[at] = cell;
      bool lastColumn = column == columns - 1;
      // Where the terminal wraps as soon as the last column is written, the bottom-right cell
      // would scroll the screen: it stays undrawn.
      if (caps.wrapsEarly && lastColumn && row == rows - 1) continue;
      if (shown.cursorShown != 0) {
        out += caps.hideCursor;
        shown.cursorShown = 0;
      }
      if (shown.row != row || shown.column != column) out += caps.Move(row, column);
      if (shown.pen != cell.attr) {
        out += caps.pen[cell.attr];
        shown.pen = cell.attr;
      }
      out += Cp437Utf8(cell.ch);
      // After the last column the terminal either waits to wrap or has wrapped: position unknown.
      shown.row = lastColumn ? -1 : row;
      shown.column = lastColumn ? -1 : column + 1;
    }
  }
  shown.cellsKnown = true;

  bool cursorOnView = cursor.visible && cursor.row < rows && cursor.column < columns;
  if (cursorOnView) {
    if (shown.row != cursor.row || shown.column != cursor.column) {
      out += caps.Move(cursor.row, cursor.column);
      shown.row = cursor.row;
      shown.column = cursor.column;
    }
    if (shown.cursorShown != 1) {
      out += caps.showCursor;
      shown.cursorShown = 1;
    }
  } else if (shown.cursorShown != 0) {
    out += caps.hideCursor;
    shown.cursorShown = 0;
  }

  if (bells > shown.bellsSent) {
    // A burst of rings sounds as a few; more would only stall the terminal.
    std::uint64_t rings = std::min<std::uint64_t>(bells - shown.bellsSent, 3);
    for (std::uint64_t i = 0; i < rings; ++i) out += caps.bell;
    shown.bellsSent = bells;
  }
  return out;
}

}  // namespace telvo
