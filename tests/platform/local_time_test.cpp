// The local clock's DOS forms, the frozen clock, and pauses that a stop signal ends.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>

#include "platform/local_time.h"
#include "platform/pause.h"
#include "platform/stop_signal.h"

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

TEST(Pause, OffRecordsWithoutSleeping) {
  PauseSettings saved = pauseSettings;
  pauseSettings = PauseSettings{false, {}};
  auto start = std::chrono::steady_clock::now();
  Pause(3000);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
  EXPECT_EQ(pauseSettings.asked, std::vector<int>{3000});
  pauseSettings = saved;
}

TEST(Pause, AStopSignalEndsItAtOnce) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    pid_t child = fork();
    if (child == 0) {
      InstallStopSignals();
      char ready = 'r';
      if (write(pipeFds[1], &ready, 1) != 1) _exit(3);
      auto start = std::chrono::steady_clock::now();
      Pause(10000);
      auto took = std::chrono::steady_clock::now() - start;
      _exit(StopSignalNumber() == signal && took < std::chrono::seconds(5) ? 0 : 1);
    }
    char ready;
    ASSERT_EQ(read(pipeFds[0], &ready, 1), 1);
    usleep(50000);
    kill(child, signal);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << signal;
    EXPECT_EQ(WEXITSTATUS(status), 0) << signal;
    close(pipeFds[0]);
    close(pipeFds[1]);
  }
}

TEST(Pause, ASignalBeforeThePauseIsNotLost) {
  pid_t child = fork();
  if (child == 0) {
    InstallStopSignals();
    raise(SIGTERM);
    auto start = std::chrono::steady_clock::now();
    Pause(10000);
    _exit(std::chrono::steady_clock::now() - start < std::chrono::seconds(1) ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace telvo
