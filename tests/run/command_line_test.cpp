// The command line's run in-process: what a run does before and without any request (day check,
// run screen, pauses, list files).
#include "run/command_line.h"

#include <gtest/gtest.h>

#include "platform/process/run_error.h"
#include "run/run_fixture.h"
#include "screen/clock.h"
#include "support/raised_by.h"
#include "util/daytime.h"

namespace telvo::test {
namespace {

class CommandLineTest : public RunTest {
 public:
  void SetUp() override {
    RunTest::SetUp();
    run.ownDir = own.str();
    run.hostDir = own.str() + "/no-host";  // any request would fail: none is expected
    control.today.dayText = "07";
    control.today.todayWords = LongDate(7, 12, 2026);
    control.today.dateText = "07/12/2026";
    run.versionText = "1.05\xE1";
  }
  void TearDown() override {
    CLOCK(0);
    RunTest::TearDown();
  }
  void Run(const std::string& tail) {
    control.commandLine = ParseCommandLine({tail});
    control.unusedListLines = 0;
    RunCommandLine(run, control);
  }
  bool RunScreenShown() { return Chars(10, 34, 12) == "TELVO v1.05\xE1"; }
  TempDir own;
  RunContext run;
  RunControl control;
};

TEST_F(CommandLineTest, FailedDayCheckPausesOnlyForItsNotice) {
  Run("MONDAY 123/045");
  EXPECT_EQ(pauseSettings.asked, std::vector<int>{2000});
  EXPECT_FALSE(RunScreenShown());
}

TEST_F(CommandLineTest, NoTargetsGiveTheRunScreenAndThePause) {
  for (const std::string tail : {"NOW", "MON", "7", "now", "NOW     "}) {
    ResetVideo();
    pauseSettings.asked.clear();
    Run(tail);
    EXPECT_TRUE(RunScreenShown()) << tail;
    EXPECT_EQ(pauseSettings.asked, std::vector<int>{2000}) << tail;
    CLOCK(0);
  }
}

TEST_F(CommandLineTest, EmptyListFileWritesNothing) {
  own.Write("EMPTY.LST", "");
  Run("NOW /N:EMPTY.LST");
  EXPECT_TRUE(RunScreenShown());
  EXPECT_EQ(run.mode, RunMode::kList);
  EXPECT_EQ(control.unusedListLines, 0);
  EXPECT_EQ(pauseSettings.asked, std::vector<int>{2000});
}

// The run screen comes before the list file is opened, so it is shown although the run then fails.
// A bare file name is looked up in the own directory, as the error's path shows.
TEST_F(CommandLineTest, MissingListFileStopsAfterTheRunScreen) {
  const RunError error = RaisedBy([&] { Run("NOW /N:NOPE.LST"); }, "no error");
  EXPECT_EQ(error.words, "File not found");
  EXPECT_EQ(error.path, (own.path() / "NOPE.LST").string());
  EXPECT_EQ(error.status, 66);
  EXPECT_TRUE(RunScreenShown());
}

TEST_F(CommandLineTest, ListLinesAfterThe25thAreCountedAndNamed) {
  // 25 empty lines (no target) and then 4 more: the three that would have been targets are
  // never requested and are counted; the blank one among them is no target and is not.
  std::vector<std::string> lines(25, "");
  for (const char* target : {"123/045", "", "234/567", "345/077"}) lines.push_back(target);
  own.Write("LONG.LST", DosLines(lines));
  testing::internal::CaptureStdout();
  Run("NOW /N:LONG.LST");
  const std::string transcript = testing::internal::GetCapturedStdout();
  EXPECT_EQ(control.unusedListLines, 3);
  const std::string notice = "3 lines after line 25 of the list file not used";
  EXPECT_EQ(transcript, notice + "\n");
  EXPECT_EQ(Chars(18, 40 - static_cast<int>(notice.size()) / 2, static_cast<int>(notice.size())),
            notice);
}

TEST_F(CommandLineTest, ExactlyTwentyFiveListLinesAreAllUsed) {
  own.Write("FULL.LST", DosLines(std::vector<std::string>(25, "")));
  Run("NOW /N:FULL.LST");
  EXPECT_EQ(control.unusedListLines, 0);
  EXPECT_EQ(FirstInk(18), 12);  // only the window's frame on row 18
}

}  // namespace
}  // namespace telvo::test
