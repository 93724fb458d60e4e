// The command line in-process: the choice of run mode from words 2 and 3, and what a run does
// before and without any request (day check, run screen, pauses, list files).
#include "run/command_line.h"

#include <gtest/gtest.h>

#include "platform/process/run_error.h"
#include "run/run_fixture.h"
#include "screen/clock.h"
#include "support/raised_by.h"
#include "util/daytime.h"

namespace telvo::test {
namespace {

struct ModeCase {
  std::string word2, word3;
  RunMode mode;
  std::string textFile, listFile;
};

void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.word2 << " " << c.word3; }

class RunModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(RunModes, WordsTwoAndThreeChooseTheMode) {
  const ModeCase& c = GetParam();
  RunContext run;
  EXPECT_EQ(SelectRunMode(run, c.word2, c.word3), c.mode);
  EXPECT_EQ(run.textFile, c.textFile);
  EXPECT_EQ(run.listFile, c.listFile);
  EXPECT_EQ(run.mode, c.mode);
}

INSTANTIATE_TEST_SUITE_P(
    Words, RunModes,
    ::testing::Values(ModeCase{"/T:A.LST", "/N:B.LST", RunMode::kTextAndList, "A.LST", "B.LST"},
                      ModeCase{"/N:B.LST", "/T:A.LST", RunMode::kList, "", "B.LST"},
                      ModeCase{"/N:B.LST", "", RunMode::kList, "", "B.LST"},
                      ModeCase{"/T:A.LST", "123/456", RunMode::kText, "A.LST", ""},
                      ModeCase{"/T:", "/N:", RunMode::kTextAndList, "", ""},
                      ModeCase{"123/456", "/N:B.LST", RunMode::kPlain, "", ""},
                      ModeCase{"/t:a.lst", "", RunMode::kPlain, "", ""},  // not upper-cased here
                      ModeCase{"/TA.LST", "", RunMode::kPlain, "", ""},
                      ModeCase{"", "", RunMode::kPlain, "", ""}));

class CommandLineTest : public RunTest {
 public:
  void SetUp() override {
    RunTest::SetUp();
    run.ownDir = own.str();
    run.hostDir = own.str() + "/no-host";  // any request would fail: none is expected
    run.dayText = "07";
    run.todayWords = LongDate(7, 12, 2026);
    run.dateText = "07/12/2026";
    run.versionText = "1.05\xE1";
  }
  void TearDown() override {
    CLOCK(0);
    RunTest::TearDown();
  }
  void Run(const std::string& tail) {
    run.commandTail = tail;
    RunCommandLine(run, writer);
  }
  bool RunScreenShown() { return Chars(10, 34, 12) == "TELVO v1.05\xE1"; }
  TempDir own;
  RunContext run;
  RequestWriter writer;
};

TEST_F(CommandLineTest, FailedDayCheckPausesOnlyForItsNotice) {
  Run("MONDAY 123/045");
  EXPECT_TRUE(run.nothingDone);
  EXPECT_EQ(pauseSettings.asked, std::vector<int>{2000});
  EXPECT_FALSE(RunScreenShown());
}

TEST_F(CommandLineTest, NoTargetsGiveTheRunScreenAndThePause) {
  for (const std::string tail : {"NOW", "MON", "7", "now", "NOW     "}) {
    ResetVideo();
    pauseSettings.asked.clear();
    run.nothingDone = false;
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
  EXPECT_EQ(run.unusedListLines, 0);
  EXPECT_EQ(pauseSettings.asked, std::vector<int>{2000});
}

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
  EXPECT_EQ(run.unusedListLines, 3);
  const std::string notice = "3 lines after line 25 of the list file not used";
  EXPECT_EQ(transcript, notice + "\n");
  EXPECT_EQ(Chars(18, 40 - static_cast<int>(notice.size()) / 2, static_cast<int>(notice.size())),
            notice);
}

TEST_F(CommandLineTest, ExactlyTwentyFiveListLinesAreAllUsed) {
  own.Write("FULL.LST", DosLines(std::vector<std::string>(25, "")));
  Run("NOW /N:FULL.LST");
  EXPECT_EQ(run.unusedListLines, 0);
  EXPECT_EQ(FirstInk(18), 12);  // only the window's frame on row 18
}

}  // namespace
}  // namespace telvo::test
