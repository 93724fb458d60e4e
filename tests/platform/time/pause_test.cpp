// Pauses: recorded when off, ended at once by a stop signal, even one that came before.
#include "platform/time/pause.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <vector>

#include "platform/process/signals.h"

namespace telvo {
namespace {

TEST(Pause, OffRecordsWithoutSleeping) {
  // The settings are shared state, so the test starts them with an empty list; the equality below
  // then sees this one call.
  pauseSettings = PauseSettings{false, {}};
  auto start = std::chrono::steady_clock::now();
  Pause(3000);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
  EXPECT_EQ(pauseSettings.asked, std::vector<int>{3000});
}

// The child exits 0 when the handler noted this signal and the pause was cut short, 3 when it
// could not report ready, and 1 otherwise.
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
    // Blocks until the child has installed its handlers; a signal sent earlier would kill it by
    // the default action, and WIFEXITED would be false.
    ASSERT_EQ(read(pipeFds[0], &ready, 1), 1);
    // The ready byte is written before Pause starts, so this wait lets the child get into it.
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
    // raise returns after the handler has run, so Pause begins with the signal already taken.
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
