// Start-up on real files: date texts, the own address from schedule.bbs, the board's identity by
// the 417/418 sysop.bbs rule, and the missing environment variables and host files.
#include "run/start_up.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/process/run_error.h"
#include "run/run_fixture.h"
#include "support/raised_by.h"

namespace telvo::test {
namespace {

class StartUpTest : public RunTest {
 public:
  void SetUp() override {
    RunTest::SetUp();
    own.Write("telvo.msg", "hello\r\n");
    host.Write("schedule.bbs", DosLines({"NET=123", "NODE=045"}));
    host.Write("sysop.bbs", DosLines({"SYSOPNAME=x"}));
    host.Write("NODELIST.BBS",
               DosLines({NodeListLine("123/044", "Wrong Board", "Wrong Sysop"),
                         NodeListLine("123/045", "*Night-Owl + BBS-*", "  Jo Bloggs"),
                         NodeListLine("123/045", "Later Line", "Later Sysop")}));
  }
  // sysop.bbs of count lines, one of them the BOARDNAME= line.
  void SysopLines(long count, const std::string& boardLine) {
    std::vector<std::string> lines;
    for (long i = 1; i < count; ++i) lines.push_back("SETTING" + std::to_string(i) + "=1");
    lines.insert(lines.begin() + 3, boardLine);
    host.Write("sysop.bbs", DosLines(lines));
  }
  RunContext Start() {
    RunContext run;
    EXPECT_EQ(StartUp(run, control), 0);
    return run;
  }
  RunControl control;

  // The order of these members matters: the variables take their values from the directories, so
  // the directories are built first, and they are destroyed only after the variables are restored.
  TempDir own;
  TempDir host;
  ScopedEnv ombpath{"OMBPATH", own.str()};
  ScopedEnv gtpath{"GTPATH", host.str()};
};

TEST_F(StartUpTest, DateTextsOfTheThirdOfMay) {
  Freeze(2026, 5, 3);
  RunContext run = Start();
  EXPECT_EQ(control.today.dayText, "03");
  EXPECT_EQ(control.today.dateText, "03/05/2026");
  EXPECT_EQ(control.today.todayWords, "Sunday, 3rd May 2026");
  EXPECT_EQ(run.versionText, "1.05\xE1");
  EXPECT_EQ(run.ownDir, own.str());
  EXPECT_EQ(run.hostDir, host.str());
}

TEST_F(StartUpTest, FewerThan418SysopLinesTakeTheNodeListName) {
  SysopLines(417, "BOARDNAME=\"Night Owl\"");
  RunContext run = Start();
  EXPECT_EQ(run.ownAddress, "123/045");
  // Every *, + and - goes, the ends are trimmed, inner blanks stay; the first line wins.
  EXPECT_EQ(run.boardName, "NightOwl  BBS");
  EXPECT_EQ(run.sysopName, "  Jo Bloggs");  // leading blanks kept
}

TEST_F(StartUpTest, From418SysopLinesTheBoardNameLine) {
  // At 418 lines only the board name changes its source; the sysop's name still comes from the
  // node list.
  SysopLines(418, "BOARDNAME=\"  Night Owl  \"");
  RunContext run = Start();
  EXPECT_EQ(run.boardName, "Night Owl");
  EXPECT_EQ(run.sysopName, "Jo Bloggs");  // trimmed on both sides here
}

TEST_F(StartUpTest, BoardNameLineQuotesAndLastLineWins) {
  struct Case {
    std::string line;
    std::string name;
  };
  // Quotes go wherever they stand, and blanks are trimmed after that. The indented line is still
  // recognised, but the name is cut at a fixed place: its twelfth character is the equals sign,
  // hence =Owl. A lower-case line does not count, and the name then stays empty with no fall back
  // to the node list.
  for (const Case& c : {Case{"BOARDNAME=\"Night \"Owl\"\"", "Night Owl"},
                        Case{"BOARDNAME=\" \"\" \"", ""}, Case{"  BOARDNAME=\"Owl\"", "=Owl"},
                        Case{"BOARDNAME=", ""}, Case{"boardname=\"Owl\"", ""}}) {
    SysopLines(418, c.line);
    EXPECT_EQ(Start().boardName, c.name) << c.line;
  }
  std::vector<std::string> lines(420, "X=1");
  // The later line replaces the earlier one, whereas in the node list the first match wins.
  lines[5] = "BOARDNAME=\"First\"";
  lines[300] = "BOARDNAME=\"Last\"";
  host.Write("sysop.bbs", DosLines(lines));
  EXPECT_EQ(Start().boardName, "Last");
}

TEST_F(StartUpTest, AFileEndingWithALineEndCountsNoExtraLine) {
  std::vector<std::string> lines(417, "X=1");
  lines[0] = "BOARDNAME=\"Night Owl\"";
  host.Write("sysop.bbs", DosLines(lines));  // 417 lines, CR LF after the last
  // The name without an inner blank before Owl is the node list's, so it tells which side of the
  // limit the count fell on.
  EXPECT_EQ(Start().boardName, "NightOwl  BBS");
  host.Write("sysop.bbs", DosLines(lines) + "X=1");  // 418 lines, the last without a line end
  EXPECT_EQ(Start().boardName, "Night Owl");
}

TEST_F(StartUpTest, ScheduleLinesByTheirFirstLetters) {
  struct Case {
    std::vector<std::string> lines;
    std::string address;
  };
  // A line counts by its first letters, NET or NODE, and its value starts after one more
  // character, whatever that is: NETWORK=LOCAL loses NETW, leaves ORK=LOCAL and replaces the
  // earlier 3. The order of the two lines is free, a trailing blank is kept, and a missing or
  // lower-case line leaves its side of the slash empty.
  for (const Case& c :
       {Case{{"NET 3", "NODE 633"}, "3/633"},
        Case{{"NET 3", "NETWORK=LOCAL", "NODE 633"}, "ORK=LOCAL/633"},
        Case{{"NODE=045", "NET=123"}, "123/045"}, Case{{"net=123", "node=045"}, "/"},
        Case{{"NET", "NODE"}, "/"}, Case{{"EVENT=1", "NET=123 "}, "123 /"}}) {
    host.Write("schedule.bbs", DosLines(c.lines));
    EXPECT_EQ(Start().ownAddress, c.address) << c.lines[0];
  }
}

TEST_F(StartUpTest, AShortAddressMatchesOnlyALineOfExactlyIt) {
  host.Write("schedule.bbs", DosLines({"NET 3", "NODE 633"}));
  // The address is padded to seven columns, so this line starts with 3/633 and two blanks, which
  // is not equal to the bare 3/633. Start-up still succeeds, with both names empty.
  host.Write("NODELIST.BBS", DosLines({NodeListLine("3/633", "Long Line", "Long Sysop")}));
  RunContext run = Start();
  EXPECT_EQ(run.boardName, "");
  EXPECT_EQ(run.sysopName, "");
  host.Write("NODELIST.BBS", DosLines({NodeListLine("3/633", "Long Line", "Long Sysop"), "3/633"}));
  EXPECT_EQ(Start().boardName, "");  // the bare line has no columns 41 on
}

// On the day, start-up reads a regular list file once and announces its targets and the command
// line's to the node-list pass, which then reads the whole list; on another day it reads no list
// file and its pass ends at the own board's line.
TEST_F(StartUpTest, TheDayDecidesWhatTheNodeListPassCollects) {
  own.Write("B.LST", DosLines({" 234/567", "345/077"}));
  struct Case {
    std::string tail;
    bool listRead;
    std::set<std::string> addresses;
  };
  const std::set<std::string> ownOnly = {"123/045"};  // start-up's own address
  for (const Case& c : {Case{"MON /N:B.LST", true, {"123/045", "234/567", "345/077"}},
                        Case{"NOW /T:A.LST 456/123", false, {"123/045", "456/123"}},
                        Case{"TUE /N:B.LST", false, ownOnly}, Case{"8 456/123", false, ownOnly},
                        Case{"", false, ownOnly}}) {
    control = RunControl();
    control.commandLine = ParseCommandLine({c.tail});
    RunContext run = Start();
    EXPECT_EQ(control.commandLine.listRead, c.listRead) << c.tail;
    EXPECT_EQ(run.hostFiles.nodeList.value.addresses, c.addresses) << c.tail;
    EXPECT_EQ(run.hostFiles.nodeList.value.toTheEnd, c.addresses != ownOnly) << c.tail;
    EXPECT_EQ(run.sysopName, "  Jo Bloggs") << c.tail;
  }
}

TEST_F(StartUpTest, MissingEnvironmentVariableShowsItsScreenAndEndsWith78) {
  struct Case {
    std::optional<std::string> ombpath, gtpath;
    std::string firstLine;
  };
  const std::string omb = "The OMBPATH Evironment variable is not SET";
  const std::string gt = "The GTPATH Evironment variable is not SET";
  for (const Case& c : {Case{std::nullopt, host.str(), omb}, Case{"", host.str(), omb},
                        Case{own.str(), std::nullopt, gt}, Case{own.str(), "", gt},
                        Case{std::nullopt, std::nullopt, omb}}) {
    ScopedEnv o("OMBPATH", c.ombpath);
    ScopedEnv g("GTPATH", c.gtpath);
    host.Write("schedule.bbs", "");  // would be read if start-up went on
    std::filesystem::remove(host.path() / "schedule.bbs");
    pauseSettings.asked.clear();
    RunContext run;
    testing::internal::CaptureStdout();  // not a terminal then: the error screen takes none
    EXPECT_EQ(StartUp(run, control), 78);
    const std::string transcript = testing::internal::GetCapturedStdout();
    EXPECT_EQ(transcript.substr(0, transcript.find('\n')), c.firstLine);
    // The error screen's pause, the closing banner's pause, then the wipes of the restore.
    ASSERT_GE(pauseSettings.asked.size(), 2u);
    EXPECT_EQ(pauseSettings.asked[0], 3000);
    EXPECT_EQ(pauseSettings.asked[1], 3000);
    EXPECT_EQ(Char(1, 1), ' ');
    EXPECT_EQ(Attr(1, 1), 0x0F);  // restored: bright white on black
    EXPECT_EQ(Cursor().row, 0);
    EXPECT_TRUE(Cursor().visible);
  }
}

TEST_F(StartUpTest, MissingHostFileStopsTheRun) {
  struct Case {
    std::string file;
    std::string words;
  };
  for (const Case& c : {Case{"schedule.bbs", "File not found"}, Case{"sysop.bbs", "File not found"},
                        Case{"NODELIST.BBS", "File not found"}}) {
    TempDir other;
    for (const char* name : {"schedule.bbs", "sysop.bbs", "NODELIST.BBS"}) {
      if (name != c.file) std::filesystem::copy_file(host.path() / name, other.path() / name);
    }
    ScopedEnv g("GTPATH", other.str());
    RunContext run;
    const RunError error =
        RaisedBy([&] { StartUp(run, control); }, "no error for a missing " + c.file);
    EXPECT_EQ(error.words, c.words);
    EXPECT_EQ(error.path, (other.path() / c.file).string());
    EXPECT_EQ(error.status, 66);
  }
  ScopedEnv g("GTPATH", host.str() + "/nowhere");
  RunContext run;
  const RunError error =
      RaisedBy([&] { StartUp(run, control); }, "no error for a missing host directory");
  EXPECT_EQ(error.words, "Path not found");
}

}  // namespace
}  // namespace telvo::test
