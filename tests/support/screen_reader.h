// Test support for reading and painting video memory in the screen toolkit's 1-based rows and
// columns.
#pragma once

#include <cstdint>
#include <string>

#include "platform/terminal/video.h"

namespace telvo::test {

// One byte (the character or the attribute) of each of count cells from (row, column), 1-based,
// in screen order: a read past the end of a row goes on at the start of the next.
inline std::string CellBytes(int row, int column, int count, std::uint8_t Cell::*part) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    const int at = (row - 1) * kScreenColumns + (column - 1) + i;
    out += static_cast<char>(ReadCell(at / kScreenColumns, at % kScreenColumns).*part);
  }
  return out;
}
inline std::string Chars(int row, int column, int count) {
  return CellBytes(row, column, count, &Cell::ch);
}
inline std::string Attrs(int row, int column, int count) {
  return CellBytes(row, column, count, &Cell::attr);
}

inline int Attr(int row, int column) { return ReadCell(row - 1, column - 1).attr; }
inline int Char(int row, int column) { return ReadCell(row - 1, column - 1).ch; }

// The first column of row that is not blank, 0 when the row is blank.
inline int FirstInk(int row) {
  for (int column = 1; column <= kScreenColumns; ++column) {
    if (Char(row, column) != ' ') return column;
  }
  return 0;
}

// Fills the whole screen with one character and attribute.
inline void Paint(std::uint8_t ch, std::uint8_t attr) { FillCells(0, 0, kScreenCells, {ch, attr}); }

}  // namespace telvo::test
