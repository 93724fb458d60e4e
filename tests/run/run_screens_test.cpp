// The run screen and the closing sequence on video memory: where the title, date, maker line and
// banner lines stand, the clock's start and stop, and the screen every run ends with.
#include "run/run_screens.h"

#include <gtest/gtest.h>

#include "run/maker_texts.h"
#include "run/run_fixture.h"
#include "screen/clock.h"

namespace telvo::test {
namespace {

class RunScreensTest : public RunTest {
 public:
  void TearDown() override {
    CLOCK(0);
    RunTest::TearDown();
  }
  const std::string dateText = "07/12/2026";
  const std::string versionText = "1.05\xE1";
};

TEST_F(RunScreensTest, RunScreenLayout) {
  RunScreen(dateText, versionText);
  EXPECT_EQ(Chars(10, 15, 10), "07/12/2026");
  EXPECT_EQ(Chars(10, 34, 12), "TELVO v1.05\xE1");
  EXPECT_EQ(Chars(19, 24, 33), MakerLine(2026));
  EXPECT_EQ(Attr(19, 24), 0x78);
  EXPECT_EQ(Attr(10, 34), 0x78);
  // The outer window from column 12 to 67, rows 8 to 19; the title box inside it.
  EXPECT_NE(Char(8, 12), ' ');
  EXPECT_NE(Char(19, 67), ' ');
  EXPECT_EQ(Cell{}, ReadCell(7, 10));   // row 8, column 11: outside
  EXPECT_EQ(Cell{}, ReadCell(19, 11));  // row 20, column 12: outside
  EXPECT_NE(Char(9, 13), ' ');
  EXPECT_NE(Char(11, 66), ' ');
}

TEST_F(RunScreensTest, ClosingBannerThenTheClearedScreen) {
  RunScreen(dateText, versionText);
  pauseSettings.asked.clear();
  CloseDown(dateText, versionText);
  // Three seconds for the banner, then 24 pauses of the three wipes.
  ASSERT_EQ(pauseSettings.asked.size(), 25u);
  EXPECT_EQ(pauseSettings.asked[0], 3000);
  for (std::size_t i = 1; i < 25; ++i) EXPECT_EQ(pauseSettings.asked[i], 25);
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      ASSERT_EQ(ReadCell(row - 1, column - 1), (Cell{' ', 0x0F})) << row << "," << column;
    }
  }
  EXPECT_EQ(Cursor().row, 0);
  EXPECT_EQ(Cursor().column, 0);
  EXPECT_TRUE(Cursor().visible);
}

TEST_F(RunScreensTest, BannerLinesCentredOnColumn39) {
  struct Line {
    int row, column;
    std::string text;
  };
  const auto contacts = MakerContactLines();
  const std::vector<Line> lines = {
      {8, 23, "Thank You For Using TELVO v1.05\xE1"},
      {10, 25, BannerMakerLine(2026)},
      {12, 39 - static_cast<int>(contacts[0].size()) / 2, contacts[0]},
      {14, 39 - static_cast<int>(contacts[1].size()) / 2, contacts[1]},
      {16, 39 - static_cast<int>(contacts[2].size()) / 2, contacts[2]}};
  ShowClosingBanner(dateText,
                    versionText);  // as CloseDown shows it before its pause and the restore
  for (const Line& line : lines) {
    EXPECT_EQ(Chars(line.row, line.column, static_cast<int>(line.text.size())), line.text);
    EXPECT_EQ(Char(line.row, line.column - 1), ' ');
    EXPECT_EQ(Attr(line.row, line.column), 0x78);
  }
}

}  // namespace
}  // namespace telvo::test
