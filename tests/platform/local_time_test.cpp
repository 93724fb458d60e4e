// The local clock's DOS forms, the frozen clock, and the live clock in local time.
#include "platform/local_time.h"

#include <gtest/gtest.h>
#include <time.h>

namespace telvo {
namespace {

class FrozenClock : public ::testing::Test {
 protected:
  void TearDown() override { frozenTime = FrozenTime{}; }
};

TEST_F(FrozenClock, GivesTheDosForms) {
  frozenTime = FrozenTime{true, LocalTime{2026, 3, 7, 9, 5, 7, 0.25}};
  EXPECT_EQ(SystemDateText(), "03-07-2026");
  EXPECT_EQ(SystemTimeText(), "09:05:07");
  EXPECT_DOUBLE_EQ(SecondsSinceMidnight(), 9 * 3600 + 5 * 60 + 7.25);
  EXPECT_EQ(SystemDayOfWeek(), 6);  // a Saturday
  frozenTime.at = LocalTime{2026, 12, 21, 0, 30, 0, 0};
  EXPECT_EQ(SystemDateText(), "12-21-2026");
  EXPECT_EQ(SystemDayOfWeek(), 1);
}

TEST_F(FrozenClock, LiveClockIsLocalTime) {
  time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  LocalTime t = CurrentLocalTime();
  EXPECT_EQ(t.year, local.tm_year + 1900);
  EXPECT_EQ(t.day, local.tm_mday);
  EXPECT_EQ(t.hour, local.tm_hour);  // not UTC unless TZ says so
  EXPECT_EQ(SystemDayOfWeek(), local.tm_wday);
}

}  // namespace
}  // namespace telvo
