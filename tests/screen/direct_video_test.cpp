// Direct video output on video memory: attributes, VPRINT's clamping and wrapping, DISSOLVE's
// passes and CLREOS.
#include "screen/direct_video.h"

#include <gtest/gtest.h>

#include "screen/video_state.h"
#include "support/screen_fixture.h"

namespace telvo::test {
namespace {

// Checks cell by cell what the direct output calls leave in video memory. The screen tests run on
// ScreenTest, whose SetUp resets the screen, switches pauses off and clears the list of asked
// pauses. VPRINT, Char, Attr and Chars count rows and columns from 1, while WriteCell, ReadCell
// and PlaceCursor count from 0. Several tests paint the screen first, so that untouched cells can
// be told from blanked ones.
class DirectVideoTest : public ScreenTest {};

TEST(MakeAttr, ColourPairs) {
  struct Case {
    int fg, bg, attr;
  };
  // The low four bits of the fore stay in place, its 16 becomes the top bit and the back moves up
  // four bits: 20 on 0 gives 0x80 + 4 = 0x84. Bits from 0x100 up drop out, so 0x108 on 0x101 is 8
  // on 1, 0x18.
  const Case cases[] = {{8, 7, 0x78},  {15, 0, 15},   {16, 0, 128},         {15, 1, 0x1F},
                        {20, 0, 0x84}, {31, 7, 0xFF}, {0x108, 0x101, 0x18}, {7, 15, 0xF7}};
  for (const Case& c : cases) {
    EXPECT_EQ(MAKEATTR(c.fg, c.bg), c.attr) << c.fg << " on " << c.bg;
    // No case expects -1, so a CALCATTR that stored nothing would fail.
    int out = -1;
    CALCATTR(c.fg, c.bg, out);
    EXPECT_EQ(out, c.attr) << c.fg << " on " << c.bg;
  }
}

TEST_F(DirectVideoTest, VprintClampsRowsAndColumns) {
  struct Case {
    int row, column, landsRow, landsColumn;
  };
  const Case cases[] = {
      {0, 5, 1, 5},    {99, 5, 25, 5},   {1, 0, 1, 1},
      {1, 200, 1, 80}, {25, 80, 25, 80}, {256 + 3, 7, 3, 7},  // only the low byte counts
      {-1, 1, 25, 1},                                         // low byte 255: beyond the screen
  };
  for (const Case& c : cases) {
    ResetVideo();
    VPRINT(c.row, c.column, "X", 0x1E);
    EXPECT_EQ(Char(c.landsRow, c.landsColumn), 'X') << c.row << "," << c.column;
    EXPECT_EQ(Attr(c.landsRow, c.landsColumn), 0x1E) << c.row << "," << c.column;
  }
}

TEST_F(DirectVideoTest, VprintWrapsToTheNextRowAndNeverScrolls) {
  VPRINT(1, 79, "ABCD", 0x4F);
  EXPECT_EQ(Chars(1, 79, 2), "AB");
  EXPECT_EQ(Chars(2, 1, 2), "CD");
  EXPECT_EQ(Attr(2, 2), 0x4F);
  EXPECT_EQ(Char(2, 3), ' ');

  // Past the last cell nothing is written and nothing moves.
  VPRINT(25, 79, "WXYZ", 0x4F);
  EXPECT_EQ(Chars(25, 79, 2), "WX");
  // Y and Z would land here if the text wrapped from the last cell to the first; a scroll would
  // instead lift CD out of row 2.
  EXPECT_EQ(Chars(1, 1, 2), "  ");
  EXPECT_EQ(Chars(2, 1, 2), "CD");
}

TEST_F(DirectVideoTest, VprintWithNegativeAttrKeepsTheAttributes) {
  // WriteCell counts from 0, so these are row 5, columns 10 to 12, where the text lands.
  WriteCell(4, 9, {'a', 0x12});
  WriteCell(4, 10, {'b', 0x34});
  WriteCell(4, 11, {'c', 0x56});
  VPRINT(5, 10, "XYZ", -1);
  EXPECT_EQ(Chars(5, 10, 3), "XYZ");
  EXPECT_EQ(Attr(5, 10), 0x12);
  EXPECT_EQ(Attr(5, 11), 0x34);
  EXPECT_EQ(Attr(5, 12), 0x56);
}

TEST_F(DirectVideoTest, VprintOfAnEmptyTextChangesNothing) {
  Paint('.', 0x2A);
  VideoSnapshot before = SnapshotVideo();
  VPRINT(3, 3, "", 0x4F);
  EXPECT_EQ(SnapshotVideo().cells, before.cells);
  EXPECT_EQ(SnapshotVideo().generation, before.generation);
}

TEST_F(DirectVideoTest, VprintTakesEveryByteAsACharacter) {
  // The explicit length keeps the zero byte in the string; built from the pointer alone it would
  // end after the ESC.
  VPRINT(1, 1, std::string("\x1B\x00\xFF\x07", 4), 0x07);
  EXPECT_EQ(Char(1, 1), 0x1B);
  EXPECT_EQ(Char(1, 2), 0x00);
  EXPECT_EQ(Char(1, 3), 0xFF);
  EXPECT_EQ(Char(1, 4), 0x07);
}

TEST_F(DirectVideoTest, DissolveBlanksTheScreenInEightInterleavedPasses) {
  Paint('#', 0x4E);
  dissolveTrace = DissolveTrace{.record = true, .afterPass = {}};
  DISSOLVE(25, 31);
  dissolveTrace.record = false;

  EXPECT_EQ(pauseSettings.asked, std::vector<int>(8, 25));
  ASSERT_EQ(dissolveTrace.afterPass.size(), 8u);
  const Cell blank{' ', 0x1F};
  // After pass k the cells of the first k + 1 phases are blank, the others untouched.
  for (std::size_t pass = 0; pass < 8; ++pass) {
    const ScreenCells& cells = dissolveTrace.afterPass[pass];
    for (int i = 0; i < kScreenCells; ++i) {
      bool done = false;
      // After pass 2, for example, i % 8 may be 0, 7 or 1, so cells 0, 1, 7, 8 and 9 are blank and
      // 2 to 6 are not.
      for (std::size_t k = 0; k <= pass; ++k) done = done || i % 8 == kDissolvePhases[k];
      ASSERT_EQ(cells[static_cast<std::size_t>(i)], done ? blank : (Cell{'#', 0x4E}))
          << "pass " << pass << " cell " << i;
    }
  }
  // The loop above reads the phase table itself and would accept any order, so the order is pinned
  // here.
  EXPECT_EQ(kDissolvePhases, (std::array<int, 8>{0, 7, 1, 6, 2, 5, 3, 4}));
  ScreenCells all;
  all.fill(blank);
  EXPECT_EQ(SnapshotVideo().cells, all);
}

TEST_F(DirectVideoTest, DissolveWithoutDelayAsksForNoPause) {
  pauseSettings.enabled = true;  // a zero delay must not sleep even when pauses are on
  DISSOLVE(0, 0xFF);
  // An empty list passes too: either no pause is asked for or only pauses of 0.
  for (int ms : pauseSettings.asked) EXPECT_EQ(ms, 0);
  EXPECT_EQ(ReadCell(24, 79), (Cell{' ', 0xFF}));
}

TEST_F(DirectVideoTest, ClreosBlanksToTheEndOfTheRowAndBelow) {
  struct Case {
    const char* name;
    int row, column;  // cursor, 0-based
    int below, attr;
    int blankFrom;  // first blanked cell index
    int blankTo;    // last blanked cell index
    int fillAttr;
  };
  // A cell index is row * 80 + column, so row 4, column 10 is cell 330 and its row ends at 399.
  // With attr 0 the blank has 0x4E, the attribute Paint gave the cells.
  const Case cases[] = {
      {"last column, own attribute", 4, 79, 0, 0, 4 * 80 + 79, 4 * 80 + 79, 0x4E},
      {"row rest only", 4, 10, 0, 0x1F, 4 * 80 + 10, 4 * 80 + 79, 0x1F},
      {"row rest and below", 4, 10, 1, 0x1F, 4 * 80 + 10, kScreenCells - 1, 0x1F},
      {"bottom row with below", 24, 5, 1, 0x70, 24 * 80 + 5, kScreenCells - 1, 0x70},
      {"start of screen", 0, 0, 1, 0x0F, 0, kScreenCells - 1, 0x0F},
  };
  for (const Case& c : cases) {
    Paint('#', 0x4E);
    PlaceCursor(c.row, c.column);
    EXPECT_EQ(CLREOS(c.below, c.attr), 0);
    VideoSnapshot s = SnapshotVideo();
    for (int i = 0; i < kScreenCells; ++i) {
      Cell want = i >= c.blankFrom && i <= c.blankTo
                      ? Cell{' ', static_cast<std::uint8_t>(c.fillAttr)}
                      : Cell{'#', 0x4E};
      ASSERT_EQ(s.cells[static_cast<std::size_t>(i)], want) << c.name << ": cell " << i;
    }
    EXPECT_EQ(s.cursor.row, c.row) << c.name;
    EXPECT_EQ(s.cursor.column, c.column) << c.name;
  }
}

TEST_F(DirectVideoTest, VideoStateFollowsTheColourTextScreen) {
  RefreshVideoState();
  EXPECT_EQ(videoState.mode, 3);
  EXPECT_EQ(videoState.columns, 80);
  EXPECT_EQ(videoState.rows, 25);
  EXPECT_EQ(videoState.page, 0);
}

}  // namespace
}  // namespace telvo::test
