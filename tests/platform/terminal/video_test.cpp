// Video memory's services: fills, printing at the cursor, colours, the snapshot counter, and
// writes from several threads at once (run under ThreadSanitizer by the tsan preset).
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/terminal/console_bell.h"
#include "support/screen_fixture.h"

namespace telvo::test {
namespace {

class VideoTest : public ScreenTest {};

TEST_F(VideoTest, PowerOnScreenIsBlankLightGrey) {
  VideoSnapshot s = SnapshotVideo();
  for (const Cell& cell : s.cells) ASSERT_EQ(cell, (Cell{' ', 0x07}));
  EXPECT_EQ(s.cursor.row, 0);
  EXPECT_EQ(s.cursor.column, 0);
  EXPECT_TRUE(s.cursor.visible);
  EXPECT_EQ(VideoMode(), 3);
  EXPECT_EQ(VideoColumns(), 80);
  EXPECT_EQ(VideoRows(), 25);
  EXPECT_EQ(VideoPage(), 0);
}

TEST_F(VideoTest, FillsWrapRowsAndStopAtTheLastCell) {
  FillCells(0, 78, 4, {'a', 0x1E});
  EXPECT_EQ(Chars(1, 79, 4), "aaaa");
  EXPECT_EQ(Char(2, 3), ' ');
  FillCells(24, 78, 50, {'b', 0x1E});  // past the end: cut, the top stays
  EXPECT_EQ(Chars(25, 79, 2), "bb");
  EXPECT_EQ(Chars(1, 1, 2), "  ");
  FillCells(3, 3, 0, {'c', 0x1E});
  FillCells(-1, 3, 5, {'c', 0x1E});
  EXPECT_EQ(Char(4, 4), ' ');

  FillRectangle(2, 10, 4, 12, {'r', 0x4F});
  for (int row = 1; row <= 6; ++row)
    for (int column = 9; column <= 15; ++column) {
      bool inside = row >= 3 && row <= 5 && column >= 11 && column <= 13;
      EXPECT_EQ(Char(row, column), inside ? 'r' : ' ') << row << "," << column;
    }
  FillRectangle(20, 70, 40, 99, {'z', 0x4F});  // clipped to the screen
  EXPECT_EQ(Char(25, 80), 'z');
  EXPECT_EQ(Char(21, 71), 'z');
  EXPECT_EQ(Char(21, 70), ' ');
}

TEST_F(VideoTest, PrintAtCursorUsesThePrintColourAndMovesOn) {
  SetTextColours(30, 4);  // blinking yellow on red
  EXPECT_EQ(PrintAttribute(), 0xCE);
  PlaceCursor(0, 78);
  PrintAtCursor("XYZ");
  EXPECT_EQ(Chars(1, 79, 3), "XYZ");
  EXPECT_EQ(Attr(2, 1), 0xCE);
  EXPECT_EQ(Cursor().row, 1);
  EXPECT_EQ(Cursor().column, 1);

  PlaceCursor(24, 78);
  PrintAtCursor("1234");  // never scrolls: the rest is dropped, the cursor rests on the last cell
  EXPECT_EQ(Chars(25, 79, 2), "12");
  EXPECT_EQ(Chars(1, 1, 2), "  ");
  EXPECT_EQ(Cursor().row, 24);
  EXPECT_EQ(Cursor().column, 79);

  PlaceCursor(99, -5);  // clamped onto the screen
  EXPECT_EQ(Cursor().row, 24);
  EXPECT_EQ(Cursor().column, 0);
}

TEST_F(VideoTest, ClearScreenBlanksInThePrintColourAndHomesTheCursor) {
  PlaceCursor(7, 7);
  ShowCursor(false);
  SetTextColours(15, 0);
  ClearScreen();
  VideoSnapshot s = SnapshotVideo();
  for (const Cell& cell : s.cells) ASSERT_EQ(cell, (Cell{' ', 0x0F}));
  EXPECT_EQ(s.cursor.row, 0);
  EXPECT_EQ(s.cursor.column, 0);
  EXPECT_FALSE(s.cursor.visible);  // visibility is its own setting
}

TEST_F(VideoTest, EveryWriteMovesTheGenerationOnAndTheBellCounts) {
  std::uint64_t before = SnapshotVideo().generation;
  WriteCellChar(1, 1, 'q');
  WriteCellAttr(1, 1, 0x30);
  EXPECT_EQ(ReadCell(1, 1), (Cell{'q', 0x30}));
  EXPECT_EQ(SnapshotVideo().generation, before + 2);
  std::uint64_t rings = ConsoleBellRings();
  ConsoleBell();
  ConsoleBell();
  EXPECT_EQ(ConsoleBellRings(), rings + 2);
}

TEST_F(VideoTest, ThreadsWriteCellsWithoutRaces) {
  // Each thread owns a row; the main thread reads snapshots meanwhile. A torn or lost write shows
  // as a wrong final row; ThreadSanitizer reports any unsynchronised access.
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t)
    writers.emplace_back([t] {
      for (int round = 0; round < 200; ++round) {
        for (int column = 0; column < kScreenColumns; ++column)
          WriteCell(t, column,
                    {static_cast<std::uint8_t>('a' + round % 26), static_cast<std::uint8_t>(t)});
        PlaceCursor(t, round % 80);
        PrintAtCursor("");
      }
    });
  for (int i = 0; i < 50; ++i) (void)SnapshotVideo();
  for (std::thread& w : writers) w.join();
  for (int t = 0; t < 4; ++t)
    for (int column = 0; column < kScreenColumns; ++column)
      EXPECT_EQ(ReadCell(t, column),
                (Cell{static_cast<std::uint8_t>('a' + 199 % 26), static_cast<std::uint8_t>(t)}));
}

}  // namespace
}  // namespace telvo::test
