// Video memory: the 80 x 25 cells, the cursor and the print colour, behind one mutex so that the
// clock's timer thread and the main thread can both write. Every change bumps the generation
// counter and wakes the presenter.
#include "platform/terminal/video.h"

#include <algorithm>
#include <mutex>

#include "platform/terminal/console_bell.h"
#include "platform/terminal/presenter_wake.h"

namespace telvo {
namespace {

// Holds the one screen state that writers change through Modify and readers copy out under the
// same lock. Positions are checked, clipped or clamped before a change runs, so the changes index
// the cells without further tests. Printing starts from the stored cursor and colour and moves the
// cursor on.
struct VideoMemory {
  std::mutex mutex;
  ScreenCells cells{};
  CursorState cursor;
  std::uint8_t printAttr = 0x07;
  std::uint64_t generation = 0;
};

// Built on the first call, which C++ makes safe when several threads arrive together.
VideoMemory& Memory() {
  static VideoMemory memory;
  return memory;
}

bool OnScreen(int row, int column) {
  return row >= 0 && row < kScreenRows && column >= 0 && column < kScreenColumns;
}

int Index(int row, int column) { return row * kScreenColumns + column; }

// Runs change on the memory under its lock, then tells the presenter.
template <typename Change>
void Modify(Change change) {
  VideoMemory& m = Memory();
  {
    // The mutex is not recursive: a change must work on m and never call ReadCell, Cursor or
    // another function here that locks.
    std::lock_guard lock(m.mutex);
    change(m);
    ++m.generation;
  }
  // Called after the lock is released, so a presenter woken by it need not wait for this writer.
  NoteVideoChanged();
}

}  // namespace

int VideoMode() { return 3; }
int VideoColumns() { return kScreenColumns; }
int VideoRows() { return kScreenRows; }
int VideoPage() { return 0; }

Cell ReadCell(int row, int column) {
  if (!OnScreen(row, column)) return Cell{};
  VideoMemory& m = Memory();
  std::lock_guard lock(m.mutex);
  return m.cells[Index(row, column)];
}

void WriteCell(int row, int column, Cell cell) {
  if (!OnScreen(row, column)) return;
  Modify([&](VideoMemory& m) { m.cells[Index(row, column)] = cell; });
}

void WriteCellChar(int row, int column, std::uint8_t ch) {
  if (!OnScreen(row, column)) return;
  Modify([&](VideoMemory& m) { m.cells[Index(row, column)].ch = ch; });
}

void WriteCellAttr(int row, int column, std::uint8_t attr) {
  if (!OnScreen(row, column)) return;
  Modify([&](VideoMemory& m) { m.cells[Index(row, column)].attr = attr; });
}

void FillCells(int row, int column, int count, Cell cell) {
  if (!OnScreen(row, column) || count <= 0) return;
  int first = Index(row, column);
  // From row 24, column 70, a count of 50 gives first 1990 and last 2000: ten cells are filled.
  int last = std::min(kScreenCells, first + count);
  Modify([&](VideoMemory& m) { std::fill(&m.cells[first], &m.cells[0] + last, cell); });
}

void FillRectangle(int top, int left, int bottom, int right, Cell cell) {
  // Clipping keeps the visible part: columns 70 to 90 become 70 to 79.
  top = std::max(top, 0);
  left = std::max(left, 0);
  bottom = std::min(bottom, kScreenRows - 1);
  right = std::min(right, kScreenColumns - 1);
  if (top > bottom || left > right) return;
  Modify([&](VideoMemory& m) {
    for (int r = top; r <= bottom; ++r)
      std::fill(&m.cells[Index(r, left)], &m.cells[Index(r, right)] + 1, cell);
  });
}

CursorState Cursor() {
  VideoMemory& m = Memory();
  std::lock_guard lock(m.mutex);
  return m.cursor;
}

void PlaceCursor(int row, int column) {
  // PrintAtCursor takes its first index from the stored cursor, so it must stay on the screen.
  row = std::clamp(row, 0, kScreenRows - 1);
  column = std::clamp(column, 0, kScreenColumns - 1);
  Modify([&](VideoMemory& m) {
    m.cursor.row = row;
    m.cursor.column = column;
  });
}

void ShowCursor(bool visible) {
  Modify([&](VideoMemory& m) { m.cursor.visible = visible; });
}

void SetTextColours(int foreground, int background) {
  // Foreground 30 on background 1 gives 0x10, 0x80 for blinking and 0x0E, together 0x9E.
  auto attr = static_cast<std::uint8_t>(((background & 7) << 4) | ((foreground & 16) ? 0x80 : 0) |
                                        (foreground & 15));
  // No cell changes here, so the generation stays and the presenter is not woken.
  VideoMemory& m = Memory();
  std::lock_guard lock(m.mutex);
  m.printAttr = attr;
}

// Text that would run past the last cell of the screen is dropped: printing never scrolls. The
// cursor then rests on the last cell.
void PrintAtCursor(const std::string& text) {
  if (text.empty()) return;
  Modify([&](VideoMemory& m) {
    int at = Index(m.cursor.row, m.cursor.column);
    for (char ch : text) {
      if (at >= kScreenCells) break;
      // Control characters are stored as cells too; a line feed does not move the cursor.
      m.cells[at++] = Cell{static_cast<std::uint8_t>(ch), m.printAttr};
    }
    // A full screen leaves at at 2000, which becomes 1999: row 24, column 79.
    at = std::min(at, kScreenCells - 1);
    m.cursor.row = at / kScreenColumns;
    m.cursor.column = at % kScreenColumns;
  });
}

void ClearScreen() {
  Modify([](VideoMemory& m) {
    m.cells.fill(Cell{' ', m.printAttr});
    m.cursor.row = 0;
    m.cursor.column = 0;
  });
}

void ConsoleBell() {
  // Changes no cell, but goes through Modify so that the presenter wakes and the generation moves.
  Modify([](VideoMemory&) { CountConsoleBellRing(); });
}

VideoSnapshot SnapshotVideo() {
  VideoMemory& m = Memory();
  std::lock_guard lock(m.mutex);
  // The copy is complete before the lock is released, so the generation matches the cells.
  return VideoSnapshot{m.cells, m.cursor, m.generation};
}

}  // namespace telvo
