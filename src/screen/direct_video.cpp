// Direct video output: attributes, text at a position, the eight-pass dissolve, and clearing to
// the end of the screen, all as writes into video memory.
#include "screen/direct_video.h"

#include <algorithm>

#include "screen/video_state.h"
#include "util/dos_helpers.h"

namespace telvo {

// Writes text and blanks straight into screen cells, working from the shared videoState. VPRINT,
// DISSOLVE and CLREOS call RefreshVideoState before anything else, because their cell arithmetic
// depends on the current columns and rows. Cell numbers run row by row from 0, whereas VPRINT's
// positions count from 1.
VideoState videoState;
DissolveTrace dissolveTrace;

void RefreshVideoState() {
  int mode = VideoMode();
  // In mode 7 videoState keeps what it held, which is 80 by 25 until another mode has been seen.
  if (mode == 7) return;
  videoState.mode = static_cast<std::uint8_t>(mode);
  videoState.columns = static_cast<std::uint8_t>(VideoColumns());
  videoState.rows = static_cast<std::uint8_t>(VideoRows());
  videoState.page = static_cast<std::uint8_t>(VideoPage());
}

int MAKEATTR(int fg, int bg) { return (bg & 15) * 16 + ((fg & 16) != 0 ? 128 : 0) + (fg & 15); }

void CALCATTR(int fg, int bg, int& out) { out = MAKEATTR(fg, bg); }

void VPRINT(int row, int column, const std::string& text, int attr) {
  RefreshVideoState();
  int rows = videoState.rows;
  int columns = videoState.columns;
  // The low byte is taken before clamping, so -1 becomes 255 and lands on the last row, while 256
  // becomes 0 and lands on row 1.
  row = std::clamp(row & 0xFF, 1, rows);
  column = std::clamp(column & 0xFF, 1, columns);
  if (text.empty()) return;
  // Cells follow each other through the rows; what would pass the last cell is dropped.
  int at = (row - 1) * columns + (column - 1);
  for (char ch : text) {
    if (at >= rows * columns) break;
    auto code = static_cast<std::uint8_t>(ch);
    if (attr < 0)
      WriteCellChar(at / columns, at % columns, code);
    else
      WriteCell(at / columns, at % columns, Cell{code, static_cast<std::uint8_t>(attr & 0xFF)});
    ++at;
  }
}

void DISSOLVE(int delay, int attr) {
  RefreshVideoState();
  int columns = videoState.columns;
  int pageLength = columns * videoState.rows * 2;
  // Ten cells a row are an eighth of 80 columns: 250 for 25 rows. On a narrower screen the test
  // against cells ends a pass sooner.
  int count = 10 * ((pageLength / columns) / 2);
  int cells = columns * videoState.rows;
  Cell blank{' ', static_cast<std::uint8_t>(attr & 0xFF)};
  for (int phase : kDissolvePhases) {
    DELAY(delay);
    for (int i = 0, at = phase; i < count && at < cells; ++i, at += 8)
      WriteCell(at / columns, at % columns, blank);
    if (dissolveTrace.record) dissolveTrace.afterPass.push_back(SnapshotVideo().cells);
  }
}

int CLREOS(int below, int attr) {
  RefreshVideoState();
  CursorState cursor = Cursor();
  // Read before the fill below, which overwrites this cell and its attribute.
  Cell under = ReadCell(cursor.row, cursor.column);
  Cell blank{' ', attr != 0 ? static_cast<std::uint8_t>(attr & 0xFF) : under.attr};
  int n = videoState.columns - cursor.column;
  if (n >= 1) FillCells(cursor.row, cursor.column, n, blank);
  if (below != 0 && cursor.row < videoState.rows - 1)
    FillRectangle(cursor.row + 1, 0, videoState.rows - 1, videoState.columns - 1, blank);
  return 0;
}

}  // namespace telvo
