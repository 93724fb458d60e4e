// The tick count since midnight at the PC timer's rate.
#include "platform/tick_timer.h"

#include <gtest/gtest.h>

namespace telvo {
namespace {

TEST(TickCount, FollowsThePcTimerRate) {
  EXPECT_EQ(TicksSinceMidnight(0.0), 0u);
  EXPECT_EQ(TicksSinceMidnight(1.0), 18u);
  EXPECT_EQ(TicksSinceMidnight(3600.0), 65543u);
  EXPECT_EQ(TicksSinceMidnight(86399.99), 1573039u);
}

}  // namespace
}  // namespace telvo
