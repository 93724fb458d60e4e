// The on-screen clock: CLOCKSET's settings, the text for a time of day, the running clock showing
// the true time of a frozen local clock at the edges of the day, and the clock on its timer
// thread writing video memory while the main thread writes too.
#include "screen/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "platform/time/local_time.h"
#include "platform/time/tick_timer.h"
#include "screen/clock_text.h"
#include "screen/direct_video.h"
#include "support/screen_fixture.h"

namespace telvo::test {
namespace {

int At(int hour, int minute, int second) { return hour * 3600 + minute * 60 + second; }

TEST(ClockText, ShowsTheTimeOfDayInEachForm) {
  const ClockSettings twelve = ClockSettingsFrom(0, 1, 0, 10, 55, 0x78, 1);
  const ClockSettings twelveShort = ClockSettingsFrom(0, 0, 0, 10, 55, 0x78, 1);
  const ClockSettings day = ClockSettingsFrom(1, 1, 0, 10, 55, 0x78, 1);
  const ClockSettings dayShort = ClockSettingsFrom(1, 0, 0, 10, 55, 0x78, 1);
  struct Case {
    const ClockSettings* settings;
    int second;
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
      {&twelve, At(23, 59, 59), "11:59:59pm"},
      {&day, At(23, 59, 59), "23:59:59"},
      {&day, At(24, 0, 0), " 0:00:00"},  // a whole day on is midnight again
      {&twelveShort, At(12, 0, 59), "12:00pm"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ClockText(c.second, *c.settings), c.text) << "second " << c.second;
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
    shown = " 1:05:07pm";
  }
  void TearDown() override {
    CLOCK(0);  // before the seams are reset: the clock thread reads the frozen time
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
  CLOCK(1);                              // a second start changes nothing
  EXPECT_FALSE(StartTickTimer(+[] {}));  // the clock's thread runs: no second one starts
  CLOCK(0);
  EXPECT_TRUE(StartTickTimer(+[] {}));  // the clock's thread has ended: a new one starts
  StopTickTimer();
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

// The running clock shows the true time of the local clock, never a second ahead of it: a frozen
// clock just before a second ends still shows that second, at every edge of the day.
TEST_F(ClockTest, ShowsTheTrueTimeAtTheEdgesOfTheDay) {
  struct Case {
    int hour, minute, second;
    const char* twelve;
    const char* day;
  };
  const Case cases[] = {
      {0, 0, 0, "12:00:00am", " 0:00:00"},    {11, 59, 59, "11:59:59am", "11:59:59"},
      {12, 0, 0, "12:00:00pm", "12:00:00"},   {13, 5, 7, " 1:05:07pm", "13:05:07"},
      {23, 59, 59, "11:59:59pm", "23:59:59"},
  };
  for (const Case& c : cases) {
    for (double fraction : {0.0, 0.999}) {
      frozenTime.at.hour = c.hour;
      frozenTime.at.minute = c.minute;
      frozenTime.at.second = c.second;
      frozenTime.at.fraction = fraction;
      for (int h24 : {0, 1}) {
        const std::string want = h24 != 0 ? c.day : c.twelve;
        Paint('.', 0x07);
        CLOCKSET(h24, 1, 1, 10, 55, 0x78, 1);
        CLOCK(1);
        EXPECT_TRUE(WaitForText(10, 55, want)) << want << " at fraction " << fraction << ", shows "
                                               << Chars(10, 55, static_cast<int>(want.size()));
        CLOCK(0);
      }
    }
  }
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
}  // namespace telvo::test
