// Frame composition: the difference between two screens as terminal bytes.
#include "platform/terminal/terminal_frame.h"

#include <algorithm>

namespace telvo {
namespace {

// Sets the pen and the character set a cell needs.
void PrepareCell(const TerminalCaps& caps, TerminalView& shown, const Cell& cell,
                 std::string& out) {
  if (shown.pen != cell.attr) {
    out += caps.pen[cell.attr];
    shown.pen = cell.attr;
    if (shown.lineDrawing != 0) shown.lineDrawing = caps.penEndsLineDrawing ? 0 : -1;
  }
  const TerminalGlyph& glyph = caps.glyphs[cell.ch];
  if (glyph.lineDrawing && shown.lineDrawing != 1) {
    out += caps.enterLineDrawing;
    shown.lineDrawing = 1;
  } else if (!glyph.lineDrawing && shown.lineDrawing != 0 && !caps.exitLineDrawing.empty()) {
    out += caps.exitLineDrawing;
    shown.lineDrawing = 0;
  }
}

// Sets the pen and character set of a cell, then sends its glyph.
void PutCell(const TerminalCaps& caps, TerminalView& shown, const Cell& cell, std::string& out) {
  PrepareCell(caps, shown, cell, out);
  out += caps.glyphs[cell.ch].bytes;
}

}  // namespace

ScreenOrigin CentredOrigin(TerminalSize size) {
  return ScreenOrigin{.top = std::max(0, (size.rows - kScreenRows) / 2),
                      .left = std::max(0, (size.columns - kScreenColumns) / 2)};
}

bool SmallerThanScreen(TerminalSize size) {
  return size.rows < kScreenRows || size.columns < kScreenColumns;
}

std::string ComposeFrame(const TerminalCaps& caps, TerminalView& shown, const ScreenCells& cells,
                         const CursorState& cursor, TerminalSize size, std::uint64_t bells) {
  std::string out;
  int rows = std::clamp(size.rows - caps.moveTop, 0, kScreenRows);
  int columns = std::clamp(size.columns - caps.moveLeft, 0, kScreenColumns);
  // The last cell drawn is the terminal's own bottom-right cell.
  bool lastIsCorner = caps.moveTop + rows == size.rows && caps.moveLeft + columns == size.columns;

  if (!shown.cellsKnown) {
    out += caps.clear;
    shown.pen = -1;
    shown.lineDrawing = caps.penEndsLineDrawing ? 0 : -1;
    // The clear leaves the cursor at the terminal's top left: the screen's only when it stands
    // there.
    const bool atOrigin = caps.moveTop == 0 && caps.moveLeft == 0;
    shown.row = atOrigin ? 0 : -1;
    shown.column = atOrigin ? 0 : -1;
  }
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      std::size_t at = static_cast<std::size_t>(row * kScreenColumns + column);
      const Cell& cell = cells[at];
      if (shown.cellsKnown && shown.cells[at] == cell) continue;
      shown.cells[at] = cell;
      bool lastColumn = column == columns - 1;
      bool corner = caps.wrapsEarly && lastIsCorner && lastColumn && row == rows - 1;
      // Where the terminal wraps as soon as the last column is written, the bottom-right cell
      // would scroll the screen: it is written one column to the left and pushed into place by
      // inserting the cell before it; a terminal that cannot insert leaves it undrawn.
      if (corner && (caps.insertStart.empty() || column == 0)) continue;
      if (shown.cursorShown != 0) {
        out += caps.hideCursor;
        shown.cursorShown = 0;
      }
      if (corner) {
        const Cell& before = cells[at - 1];
        out += caps.Move(row, column - 1);
        PutCell(caps, shown, cell, out);
        out += caps.Move(row, column - 1);
        shown.cells[at - 1] = before;
        PrepareCell(caps, shown, before, out);
        out += caps.insertStart;
        out += caps.glyphs[before.ch].bytes;
        out += caps.insertEnd;
        shown.row = -1;
        shown.column = -1;
        continue;
      }
      if (shown.row != row || shown.column != column) out += caps.Move(row, column);
      PutCell(caps, shown, cell, out);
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

  for (; shown.bellsSent < bells; ++shown.bellsSent) out += caps.bell;
  return out;
}

}  // namespace telvo
