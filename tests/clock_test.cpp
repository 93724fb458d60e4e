// The on-screen clock: CLOCKSET's settings, the text for a tick count, and the running clock on
// its timer thread writing video memory while the main thread writes too.
#include "screen/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "platform/local_time.h"
#include "platform/tick_timer.h"
#include "screen/clock_text.h"
#include "screen/direct_video.h"
#include "screen_fixture.h"

namespace telvo {
namespace {

using test::ScreenTest;

// The tick count the clock's arithmetic reads as exactly hour:minute:second (its constants are
// 32771 half-ticks an hour, 546 a minute and 9 a second).
std::uint32_t At(int hour, int minute, int second) {
  return static_cast<std::uint32_t>(2 * (hour * 32771 + minute * 546 + second * 9));
}

TEST(ClockText, ShowsTheTimeOfDayInEachForm) {
  const ClockSettings twelve = ClockSettingsFrom(0, 1, 0, 10, 55, 0x78, 1);
  const ClockSettings twelveShort = ClockSettingsFrom(0, 0, 0, 10, 55, 0x78, 1);
  const ClockSettings day = ClockSettingsFrom(1, 1, 0, 10, 55, 0x78, 1);
  const ClockSettings dayShort = ClockSettingsFrom(1, 0, 0, 10, 55, 0x78, 1);
  struct Case {
    const ClockSettings* settings;
    std::uint32_t ticks;
    const char* text;
  };
  const Case cases[] = {
      {&twelve, At(9, 5, 7), " 9:05:07am"},
      {&twelve, At(13, 5, 7), " 1:05:07pm"},
      {&twelve, At(0, 0, 0), "12:00:00am"},
      {&twelve, At(0, 59, 30), "12:59:30am"},
      {&twelve, At(12, 0, 0), "12:00:00pm"},
      {&twelve, At(12, 59, 59), "12:59:59pm"},
      {&twelve, At(11, 59, 59), "11:59:59am"},
      {&twelve, At(23, 59, 0), "11:59:00pm"},
      {&twelve, At(10, 30, 0), "10:30:00am"},
      {&twelveShort, At(9, 5, 7), " 9:05am"},
      {&twelveShort, At(0, 7, 0), "12:07am"},
      {&twelveShort, At(15, 45, 0), " 3:45pm"},
      {&day, At(9, 5, 7), " 9:05:07"},
      {&day, At(13, 5, 7), "13:05:07"},
      {&day, At(0, 0, 1), " 0:00:01"},
      {&dayShort, At(21, 9, 0), "21:09"},
      {&dayShort, At(8, 9, 0), " 8:09"},
      // Raw tick counts whose remainders reach 60 seconds and 60 minutes carry over.
      {&day, 2 * 545, " 0:01:00"},  // r2 = 545: 60 seconds
      {&twelve, 2 * 545, "12:01:00am"},
      {&day, 2 * (59 * 546 + 545), " 1:00:00"},  // 59 minutes + 60 seconds
      {&day, 2 * 32770, " 1:00:01"},             // r = 32770: minute 60
      {&dayShort, 2 * 32770, " 1:00"},
      {&day, 2 * (23 * 32771 + 32770), " 0:00:01"},  // hour 24 shows as 0
      {&twelve, 2 * (11 * 32771 + 32770), "12:00:01pm"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ClockText(c.ticks, *c.settings), c.text) << "ticks " << c.ticks;
}

TEST(ClockSettings, WidthSuffixIntervalAndPlace) {
  struct Case {
    int h24, seconds, interval, row, column;
    int width, suffix, wantInterval, wantRow, wantColumn;
  };
  const Case cases[] = {
      {0, 1, 0, 10, 55, 10, 8, 9, 10, 55},      {0, 0, 1, 10, 55, 7, 5, 1, 10, 55},
      {1, 1, 300, 10, 55, 8, 0, 255, 10, 55},   {1, 0, 255, 3, 4, 5, 0, 255, 3, 4},
      {0, 1, 0x100, 1, 1, 10, 8, 255, 1, 1},    {0, 1, 18, 0, 0, 10, 8, 18, 1, 0},
      {0, 1, 9, 0x105, 0x20A, 10, 8, 9, 5, 10},
  };
  for (const Case& c : cases) {
    ClockSettings s = ClockSettingsFrom(c.h24, c.seconds, c.interval, c.row, c.column, 0x178, 0);
    EXPECT_EQ(s.width, c.width);
    EXPECT_EQ(s.suffixPosition, c.suffix);
    EXPECT_EQ(s.showSeconds, c.seconds != 0);
    EXPECT_EQ(s.interval, c.wantInterval) << "interval " << c.interval;
    EXPECT_EQ(s.row, c.wantRow);
    EXPECT_EQ(s.column, c.wantColumn);
    EXPECT_EQ(s.attribute, 0x78);
    EXPECT_FALSE(s.direct);
  }
}

TEST(ClockText, ReadsTheTimeOfDayThroughThePcTickCount) {
  // The tick arithmetic drifts from the wall clock by about a second over a day; the clock shows
  // what the arithmetic gives, as the PC did.
  const ClockSettings day = ClockSettingsFrom(1, 1, 0, 10, 55, 0x78, 1);
  EXPECT_EQ(ClockText(TicksSinceMidnight(9 * 3600 + 5 * 60 + 7.0), day), " 9:05:07");
  EXPECT_EQ(ClockText(TicksSinceMidnight(9 * 3600 + 5 * 60 + 7.5), day), " 9:05:08");
  EXPECT_EQ(ClockText(TicksSinceMidnight(12 * 3600 + 0.5), day), "12:00:01");
  // Just before midnight the arithmetic reaches hour 24, which shows as 0.
  EXPECT_EQ(ClockText(TicksSinceMidnight(23 * 3600 + 59 * 60 + 59.9), day), " 0:00:01");
}

TEST(TickCount, FollowsThePcTimerRate) {
  EXPECT_EQ(TicksSinceMidnight(0.0), 0u);
  EXPECT_EQ(TicksSinceMidnight(1.0), 18u);
  EXPECT_EQ(TicksSinceMidnight(3600.0), 65543u);
  EXPECT_EQ(TicksSinceMidnight(86399.99), 1573039u);
}

class ClockTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    frozenTime.frozen = true;
    frozenTime.at = LocalTime{.year = 2026,
                              .month = 12,
                              .day = 22,
                              .hour = 13,
                              .minute = 5,
                              .second = 7,
                              .fraction = 0.5};
    shown = ClockText(TicksSinceMidnight(SecondsSinceMidnight()),
                      ClockSettingsFrom(0, 1, 1, 10, 55, 0x78, 1));
  }
  void TearDown() override {
    CLOCK(0);
    frozenTime.frozen = false;
    ScreenTest::TearDown();
  }
  std::string shown;  // what the 12-hour clock with seconds shows at the frozen time
  // Waits (up to 5 s) until the cells from (row, column) show text; the clock writes on its own.
  static bool WaitForText(int row, int column, const std::string& text) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
      if (Chars(row, column, static_cast<int>(text.size())) == text) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
};

TEST_F(ClockTest, RunsOnItsOwnThreadAndBlanksItsCellsOnStop) {
  Paint('.', 0x1E);
  CLOCKSET(0, 1, 1, 10, 55, 0x78, 1);
  CLOCK(1);
  ASSERT_TRUE(WaitForText(10, 55, shown));
  for (int column = 55; column <= 64; ++column) EXPECT_EQ(Attr(10, column), 0x78);
  EXPECT_EQ(Char(10, 54), '.');
  EXPECT_EQ(Char(10, 65), '.');
  CLOCK(1);  // a second start changes nothing
  EXPECT_TRUE(TickTimerRunning());
  CLOCK(0);
  EXPECT_FALSE(TickTimerRunning());
  EXPECT_EQ(Chars(10, 55, 10), std::string(10, ' '));
  for (int column = 55; column <= 64; ++column) EXPECT_EQ(Attr(10, column), 0x78);
  EXPECT_EQ(Attr(10, 54), 0x1E);
  // Stopped means stopped: nothing writes the cells again.
  VPRINT(10, 55, "still", 0x1E);
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_EQ(Chars(10, 55, 5), "still");
  CLOCK(0);  // stopping a stopped clock does nothing
  EXPECT_EQ(Chars(10, 55, 5), "still");
}

TEST_F(ClockTest, RowAndColumnZeroMeanTopRowRightAligned) {
  CLOCKSET(0, 1, 1, 0, 0, 0x1F, 1);
  CLOCK(1);
  ASSERT_TRUE(WaitForText(1, 70, shown));
  EXPECT_EQ(Char(1, 69), ' ');
  EXPECT_EQ(Char(1, 80), ' ');
  EXPECT_EQ(Attr(1, 80), 0x07);
  CLOCK(0);
  EXPECT_EQ(Attr(1, 70), 0x1F);
}

TEST_F(ClockTest, SettingsChangedWhileRunningApplyAtTheNextUpdate) {
  CLOCKSET(0, 1, 1, 10, 55, 0x78, 1);
  CLOCK(1);
  ASSERT_TRUE(WaitForText(10, 55, shown));
  CLOCKSET(1, 1, 1, 3, 3, 0x4F, 1);  // the position stays where the clock started
  ASSERT_TRUE(WaitForText(10, 55, "13" + shown.substr(2, 6) + "pm"));
  EXPECT_EQ(Attr(10, 55), 0x4F);
  EXPECT_EQ(Char(3, 3), ' ');
  CLOCK(0);
  EXPECT_EQ(Chars(10, 55, 10), std::string(8, ' ') + "pm");  // eight blanks: the width now
}

TEST_F(ClockTest, ClockAndMainThreadWriteVideoMemoryTogether) {
  // The clock redraws on every tick while this thread fills the rest of the screen; under
  // ThreadSanitizer this proves the two share video memory without a race.
  CLOCKSET(0, 1, 1, 10, 55, 0x78, 1);
  CLOCK(1);
  ASSERT_TRUE(WaitForText(10, 55, shown));
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
  int rounds = 0;
  while (std::chrono::steady_clock::now() < until) {
    for (int row = 1; row <= 25; ++row)
      if (row != 10) VPRINT(row, 1, std::string(80, static_cast<char>('A' + rounds % 26)), 0x1E);
    VPRINT(10, 1, std::string(54, '-'), 0x1E);
    (void)SnapshotVideo();
    ++rounds;
  }
  EXPECT_GT(rounds, 0);
  EXPECT_EQ(Chars(10, 55, 10), shown);
  CLOCK(0);
}

}  // namespace
}  // namespace telvo
