// Test support for video memory through its own services: the power-on screen, and the print
// colour read back.
#pragma once

#include <cstdint>

#include "platform/terminal/video.h"

namespace telvo::test {

// Back to the power-on state: the print colour 07, every cell blank in 07, the cursor at the top
// left and visible.
inline void ResetVideo() {
  SetTextColours(7, 0);
  ClearScreen();
  ShowCursor(true);
}

// The attribute of the print colour: the one a character printed at the cursor gets. The cell
// and the cursor are put back as they were.
inline std::uint8_t PrintAttribute() {
  const CursorState cursor = Cursor();
  const Cell kept = ReadCell(cursor.row, cursor.column);
  PrintAtCursor("x");
  const std::uint8_t attr = ReadCell(cursor.row, cursor.column).attr;
  WriteCell(cursor.row, cursor.column, kept);
  PlaceCursor(cursor.row, cursor.column);
  return attr;
}

}  // namespace telvo::test
