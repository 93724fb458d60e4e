// The PC text screen as this platform keeps it: 80 x 25 cells of (character, attribute) in the
// code page 437 character set, the cursor and the print colour. Any thread may call these; the
// presenter shows the result on the terminal. Rows and columns here count from 0, as the BIOS
// counts them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace telvo {

// The screen's size: 80 columns, 25 rows, and the cells of both.
constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;
constexpr int kScreenCells = kScreenColumns * kScreenRows;

// One cell of video memory: a code page 437 character and its attribute byte.
struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

// Where the cursor stands (from 0) and whether it shows.
struct CursorState {
  int row = 0;
  int column = 0;
  bool visible = true;
};

// Every cell of the screen, row by row.
using ScreenCells = std::array<Cell, kScreenCells>;

// The text mode as the BIOS reported it: mode, columns, rows and active page.
int VideoMode();     // 3: 80 x 25 colour text
int VideoColumns();  // 80
int VideoRows();     // 25
int VideoPage();     // 0

// The cell at row and column; a cell outside the screen reads as a blank in 07.
Cell ReadCell(int row, int column);
// Sets the cell at row and column; a cell outside the screen is left alone.
void WriteCell(int row, int column, Cell cell);
// Sets only the character byte of a cell, keeping its attribute.
void WriteCellChar(int row, int column, std::uint8_t ch);
// Sets only the attribute byte of a cell, keeping its character.
void WriteCellAttr(int row, int column, std::uint8_t attr);
// Writes count cells from (row, column) on, in screen order (wrapping to the next row), stopping
// at the last cell of the screen.
void FillCells(int row, int column, int count, Cell cell);
// Fills the rectangle of rows top..bottom and columns left..right (inclusive).
void FillRectangle(int top, int left, int bottom, int right, Cell cell);

// The cursor now.
CursorState Cursor();
// Moves the cursor to row and column (moved onto the screen when outside), keeping whether it
// shows.
void PlaceCursor(int row, int column);
// Shows or hides the cursor where it stands.
void ShowCursor(bool visible);

// The print colour: foreground 0 to 31 (16 to 31 blinking), background 0 to 7.
void SetTextColours(int foreground, int background);
// Prints text at the cursor in the print colour; the cursor moves on (wrapping rows).
void PrintAtCursor(const std::string& text);
// Blanks the screen in the print colour and puts the cursor at row 0, column 0.
void ClearScreen();
// The console bell (character 7 to the console).
void ConsoleBell();

// A consistent copy of all cells, the cursor, and a counter that changes on every write.
struct VideoSnapshot {
  ScreenCells cells;
  CursorState cursor;
  std::uint64_t generation = 0;
};
// Takes that copy under the video lock.
VideoSnapshot SnapshotVideo();

}  // namespace telvo
