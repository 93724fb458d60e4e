// Frame composition: the difference between two screens as few terminal bytes. Changed cells that
// stand together go as one run of text after one cursor motion; a short stretch of unchanged
// cells between two changes is written again where that is shorter than the motion over it; the
// pen changes only where the attribute does, by its colours alone where its modes stay; blanks go
// as one erase where the terminal erases in the pen's colour; and where most of the screen
// changes, clearing it in its commonest blank and drawing the rest wins when it is shorter.
#include "platform/terminal/terminal_frame.h"

#include <algorithm>
#include <array>

namespace telvo {
namespace {

// The cells of a frame being composed: where they go and what the terminal shows meanwhile.
struct Composer {
  const TerminalCaps& caps;
  TerminalView& shown;
  const ScreenCells& cells;
  int rows;
  int columns;
  std::string out;
};

bool Blank(const Cell& cell) { return cell.ch == ' ' || cell.ch == 0; }

// True when the terminal shows the two cells alike: the same glyph in pens that send the same
// bytes, or blanks whose attributes differ only where a blank does not show it.
bool LookAlike(const TerminalCaps& caps, const Cell& a, const Cell& b) {
  if (a == b) return true;
  if (Blank(a) && Blank(b)) return caps.blankLook[a.attr] == caps.blankLook[b.attr];
  const TerminalGlyph& one = caps.glyphs[a.ch];
  const TerminalGlyph& other = caps.glyphs[b.ch];
  return caps.look[a.attr] == caps.look[b.attr] && one.bytes == other.bytes &&
         one.lineDrawing == other.lineDrawing;
}

// Sets the pen: by its colours alone where the modes stay, else whole.
void SetPen(Composer& c, int attr) {
  TerminalView& shown = c.shown;
  if (shown.pen == attr) return;
  const auto at = static_cast<std::size_t>(attr);
  if (shown.pen >= 0 && c.caps.look[static_cast<std::size_t>(shown.pen)] == c.caps.look[at]) {
    shown.pen = attr;  // the same bytes: nothing to send
    return;
  }
  if (shown.pen >= 0 &&
      c.caps.penModes[static_cast<std::size_t>(shown.pen)] == c.caps.penModes[at] &&
      !c.caps.foreground[0].empty()) {
    const std::string& foreground = c.caps.foreground[at];
    if (c.caps.foreground[static_cast<std::size_t>(shown.pen)] != foreground) c.out += foreground;
    if (((shown.pen >> 4) & 7) != ((attr >> 4) & 7))
      c.out += c.caps.background[static_cast<std::size_t>((attr >> 4) & 7)];
  } else {
    c.out += c.caps.pen[at];
    if (shown.lineDrawing != 0) shown.lineDrawing = c.caps.penEndsLineDrawing ? 0 : -1;
  }
  shown.pen = attr;
}

// Sets the pen and the character set a cell needs.
void PrepareCell(Composer& c, const Cell& cell) {
  SetPen(c, cell.attr);
  TerminalView& shown = c.shown;
  const TerminalGlyph& glyph = c.caps.glyphs[cell.ch];
  if (glyph.lineDrawing && shown.lineDrawing != 1) {
    c.out += c.caps.enterLineDrawing;
    shown.lineDrawing = 1;
  } else if (!glyph.lineDrawing && shown.lineDrawing != 0 && !c.caps.exitLineDrawing.empty()) {
    c.out += c.caps.exitLineDrawing;
    shown.lineDrawing = 0;
  }
}

// Sets the pen and character set of a cell, then sends its glyph.
void PutCell(Composer& c, const Cell& cell) {
  PrepareCell(c, cell);
  c.out += c.caps.glyphs[cell.ch].bytes;
}

// The shortest motion the terminal has from where its cursor is to (row, column).
const std::string& ShortestMotion(const Composer& c, int row, int column) {
  const TerminalCaps& caps = c.caps;
  const std::string* best = &caps.Move(row, column);
  auto consider = [&best](const std::string& motion) {
    if (!motion.empty() && motion.size() < best->size()) best = &motion;
  };
  if (c.shown.row == row && c.shown.column >= 0) {
    const int from = c.shown.column;
    consider(caps.toColumn[static_cast<std::size_t>(column)]);
    if (column > from) consider(caps.right[static_cast<std::size_t>(column - from)]);
    if (column < from) consider(caps.left[static_cast<std::size_t>(from - column)]);
    if (column == 0 && caps.moveLeft == 0) consider(caps.carriageReturn);
  }
  return *best;
}

// True, with their bytes' count in cost, when the unchanged cells from the cursor up to column
// can be written again with no change of pen or character set.
bool RewriteCost(const Composer& c, int row, int column, std::size_t& cost) {
  const TerminalView& shown = c.shown;
  if (shown.row != row || shown.column < 0 || shown.column >= column || !shown.cellsKnown)
    return false;
  cost = 0;
  for (int at = shown.column; at < column; ++at) {
    const Cell& cell = c.cells[static_cast<std::size_t>(row * kScreenColumns + at)];
    if (!(shown.cells[static_cast<std::size_t>(row * kScreenColumns + at)] == cell)) return false;
    const TerminalGlyph& glyph = c.caps.glyphs[cell.ch];
    if (shown.pen < 0 ||
        c.caps.look[cell.attr] != c.caps.look[static_cast<std::size_t>(shown.pen)] ||
        (glyph.lineDrawing ? shown.lineDrawing != 1 : shown.lineDrawing == 1))
      return false;
    cost += glyph.bytes.size();
  }
  return true;
}

// Brings the cursor to (row, column): by writing the cells between again or by the shortest motion.
void GoTo(Composer& c, int row, int column) {
  TerminalView& shown = c.shown;
  if (shown.row == row && shown.column == column) return;
  const std::string& motion = ShortestMotion(c, row, column);
  std::size_t cost = 0;
  if (RewriteCost(c, row, column, cost) && cost < motion.size()) {
    for (int at = shown.column; at < column; ++at)
      c.out += c.caps.glyphs[c.cells[static_cast<std::size_t>(row * kScreenColumns + at)].ch].bytes;
  } else {
    c.out += motion;
  }
  shown.row = row;
  shown.column = column;
}

void HideCursor(Composer& c) {
  if (c.shown.cursorShown != 0) {
    c.out += c.caps.hideCursor;
    c.shown.cursorShown = 0;
  }
}

// The number of cells from at on, in its row, that an erase would make right: blanks in the same
// attribute, up to the last of them that the terminal does not show already.
int ErasableRun(const Composer& c, int row, int column) {
  const std::size_t first = static_cast<std::size_t>(row * kScreenColumns + column);
  const Cell& blank = c.cells[first];
  if (!Blank(blank)) return 0;
  int run = 0;
  int needed = 0;
  for (int at = column; at < c.columns; ++at) {
    const std::size_t i = static_cast<std::size_t>(row * kScreenColumns + at);
    if (!Blank(c.cells[i]) || c.cells[i].attr != blank.attr) break;
    ++run;
    if (!c.shown.cellsKnown || !LookAlike(c.caps, c.shown.cells[i], c.cells[i])) needed = run;
  }
  return needed;
}

// Draws every cell that differs from what the terminal shows, row by row.
void DrawChanges(Composer& c, bool lastIsCorner) {
  const TerminalCaps& caps = c.caps;
  TerminalView& shown = c.shown;
  const bool known = shown.cellsKnown;
  for (int row = 0; row < c.rows; ++row) {
    for (int column = 0; column < c.columns; ++column) {
      const std::size_t at = static_cast<std::size_t>(row * kScreenColumns + column);
      const Cell& cell = c.cells[at];
      if (known && LookAlike(caps, shown.cells[at], cell)) continue;
      const bool lastColumn = column == c.columns - 1;
      const bool corner = caps.wrapsEarly && lastIsCorner && lastColumn && row == c.rows - 1;
      // Where the terminal wraps as soon as the last column is written, the bottom-right cell
      // would scroll the screen: it is written one column to the left and pushed into place by
      // inserting the cell before it; a terminal that cannot insert leaves it undrawn.
      if (corner && (caps.insertStart.empty() || column == 0)) {
        shown.cells[at] = cell;
        continue;
      }
      HideCursor(c);
      if (corner) {
        const Cell& before = c.cells[at - 1];
        c.out += caps.Move(row, column - 1);
        PutCell(c, cell);
        c.out += caps.Move(row, column - 1);
        shown.cells[at - 1] = before;
        PrepareCell(c, before);
        c.out += caps.insertStart;
        c.out += caps.glyphs[before.ch].bytes;
        c.out += caps.insertEnd;
        shown.cells[at] = cell;
        shown.row = -1;
        shown.column = -1;
        continue;
      }
      // A run of blanks: one erase, where it is shorter than the blanks and the motion past them.
      // (An erase leaves the cursor where it is: the bottom-right cell may be one of them.)
      const int run = caps.eraseChars.empty() ? 0 : ErasableRun(c, row, column);
      if (run > 1) {
        const std::string& erase = caps.eraseChars[static_cast<std::size_t>(run)];
        const std::string& past = caps.right.empty() ? std::string() : caps.right[1];
        if (!erase.empty() && erase.size() + past.size() < static_cast<std::size_t>(run)) {
          GoTo(c, row, column);
          SetPen(c, cell.attr);
          c.out += erase;
          for (int i = 0; i < run; ++i)
            shown.cells[at + static_cast<std::size_t>(i)] =
                c.cells[at + static_cast<std::size_t>(i)];
          column += run - 1;
          continue;
        }
      }
      GoTo(c, row, column);
      shown.cells[at] = cell;
      PutCell(c, cell);
      // After the last column the terminal either waits to wrap or has wrapped: position unknown.
      shown.row = lastColumn ? -1 : row;
      shown.column = lastColumn ? -1 : column + 1;
    }
  }
  shown.cellsKnown = true;
}

// The attribute of the commonest blank among the cells, or -1 when there are none.
int CommonestBlank(const ScreenCells& cells) {
  std::array<int, 256> counts{};
  for (const Cell& cell : cells)
    if (Blank(cell)) ++counts[cell.attr];
  const auto most = std::max_element(counts.begin(), counts.end());
  return *most == 0 ? -1 : static_cast<int>(most - counts.begin());
}

// Clears the terminal in the pen of the commonest blank: afterwards it shows that blank in every
// cell, and the cursor stands at the top left.
void ClearInBlank(Composer& c, int attr) {
  SetPen(c, attr);
  c.out += c.caps.clearScreen;
  c.shown.cells.fill(Cell{' ', static_cast<std::uint8_t>(attr)});
  c.shown.cellsKnown = true;
  c.shown.row = 0;
  c.shown.column = 0;
}

// Puts the cursor where video memory has it, shown or hidden. A terminal that cannot hide its
// cursor gets it parked at the start of the last row in view, where it moves least and stands in
// the screen's margin.
void PlaceTheCursor(Composer& c, const CursorState& cursor) {
  TerminalView& shown = c.shown;
  const bool onView = cursor.visible && cursor.row < c.rows && cursor.column < c.columns;
  if (onView) {
    GoTo(c, cursor.row, cursor.column);
    if (shown.cursorShown != 1) {
      c.out += c.caps.showCursor;
      shown.cursorShown = 1;
    }
    return;
  }
  if (shown.cursorShown != 0) {
    c.out += c.caps.hideCursor;
    shown.cursorShown = 0;
  }
  if (c.caps.hideCursor.empty() && c.rows > 0 && c.columns > 0) GoTo(c, c.rows - 1, 0);
}

}  // namespace

ScreenOrigin CentredOrigin(TerminalSize size) {
  return ScreenOrigin{.top = std::max(0, (size.rows - kScreenRows) / 2),
                      .left = std::max(0, (size.columns - kScreenColumns) / 2)};
}

bool SmallerThanScreen(TerminalSize size) {
  return size.rows < kScreenRows || size.columns < kScreenColumns;
}

bool CutsSomething(const ScreenCells& cells, TerminalSize size) {
  for (int row = 0; row < kScreenRows; ++row)
    for (int column = 0; column < kScreenColumns; ++column) {
      if (row < size.rows && column < size.columns) continue;
      const Cell& cell = cells[static_cast<std::size_t>(row * kScreenColumns + column)];
      if (!Blank(cell) && cell.ch != 0xFF) return true;
    }
  return false;
}

std::string ComposeFrame(const TerminalCaps& caps, TerminalView& shown, const ScreenCells& cells,
                         const CursorState& cursor, TerminalSize size, std::uint64_t bells) {
  const int rows = std::clamp(size.rows - caps.moveTop, 0, kScreenRows);
  const int columns = std::clamp(size.columns - caps.moveLeft, 0, kScreenColumns);
  // The last cell drawn is the terminal's own bottom-right cell.
  const bool lastIsCorner =
      caps.moveTop + rows == size.rows && caps.moveLeft + columns == size.columns;

  Composer diff{caps, shown, cells, rows, columns, {}};
  if (!shown.cellsKnown) {
    diff.out += caps.clear;
    shown.pen = -1;
    shown.lineDrawing = caps.penEndsLineDrawing ? 0 : -1;
    // The clear leaves the cursor at the terminal's top left: the screen's only when it stands
    // there.
    const bool atOrigin = caps.moveTop == 0 && caps.moveLeft == 0;
    shown.row = atOrigin ? 0 : -1;
    shown.column = atOrigin ? 0 : -1;
    // Without colours the cleared terminal shows what blanks in the plain pen show.
    if (caps.colours == 0) {
      shown.cells.fill(Cell{' ', 0x07});
      shown.cellsKnown = true;
    }
  }
  // Where the screen covers the whole terminal and a clear fills in the pen's colour, a clear in
  // the commonest blank may be shorter than the changes. (Not in direct colour: tmux, where
  // xterm-direct is most often met, keeps no RGB colour for the cells a clear fills.)
  const int blank = CommonestBlank(cells);
  const bool mayClear = caps.backColourErase && caps.colours != 0 && !caps.directColour &&
                        !caps.clearScreen.empty() && caps.moveTop == 0 && caps.moveLeft == 0 &&
                        lastIsCorner && blank >= 0;
  TerminalView cleared = shown;
  Composer clear{caps, cleared, cells, rows, columns, {}};
  if (mayClear) {
    HideCursor(clear);
    ClearInBlank(clear, blank);
  }
  DrawChanges(diff, lastIsCorner);
  PlaceTheCursor(diff, cursor);
  std::string out = std::move(diff.out);
  if (mayClear) {
    DrawChanges(clear, lastIsCorner);
    PlaceTheCursor(clear, cursor);
    if (clear.out.size() < out.size()) {
      out = std::move(clear.out);
      shown = cleared;
    }
  }
  for (; shown.bellsSent < bells; ++shown.bellsSent) out += caps.bell;
  return out;
}

}  // namespace telvo
