// The local clock's DOS forms, the frozen clock, and the live clock in local time.
#include "platform/time/local_time.h"

#include <gtest/gtest.h>
#include <time.h>

namespace telvo {
namespace {

// The seams, the frozen clock among them, are reset around every test.
class FrozenClock : public ::testing::Test {};

TEST_F(FrozenClock, GivesTheDosForms) {
  frozenTime = FrozenTime{true, LocalTime{2026, 3, 7, 9, 5, 7, 0.25}};
  EXPECT_EQ(SystemDateText(), "03-07-2026");
  EXPECT_EQ(TimeText(CurrentLocalTime()), "09:05:07");
  EXPECT_DOUBLE_EQ(SecondsSinceMidnight(), 9 * 3600 + 5 * 60 + 7.25);
  EXPECT_EQ(DayOfWeek(CurrentLocalTime()), 6);  // a Saturday
  frozenTime.at = LocalTime{2026, 12, 21, 0, 30, 0, 0};
  EXPECT_EQ(SystemDateText(), "12-21-2026");
  EXPECT_EQ(DayOfWeek(CurrentLocalTime()), 1);
}

// The C library's local time now.
tm LocalNow() {
  const time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  return local;
}

// The C library's local time is taken before and after the clock's readings, so that readings
// that straddle the turn of an hour (or of a day) match the one or the other.
TEST_F(FrozenClock, LiveClockIsLocalTime) {
  const tm before = LocalNow();
  const LocalTime t = CurrentLocalTime();
  const int weekday = DayOfWeek(CurrentLocalTime());
  const tm after = LocalNow();
  const tm& local = t.hour == before.tm_hour && t.day == before.tm_mday ? before : after;
  EXPECT_EQ(t.year, local.tm_year + 1900);
  EXPECT_EQ(t.day, local.tm_mday);
  EXPECT_EQ(t.hour, local.tm_hour);  // not UTC unless TZ says so
  EXPECT_TRUE(weekday == before.tm_wday || weekday == after.tm_wday) << weekday;
}

}  // namespace
}  // namespace telvo
