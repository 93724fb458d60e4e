// The request writer's look-ups in the host's files: the target's sysop, the message area, the
// own address and the own board, each through real files of a made-up host; host-file lines too
// long to judge; and the node-list look-up's streaming: a request on a node list of a million lines
// runs in a child whose largest resident size stays small.
#include "requests/host_lookups.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/text_file.h"
#include "requests/base_check.h"
#include "requests/big_node_list.h"
#include "requests/host_scans.h"
#include "requests/request_lines.h"
#include "requests/send_request.h"
#include "support/host_files.h"

namespace telvo {
namespace {

using test::DosLines;
using test::HostFiles;
using test::MakeRun;
using test::NodeLine;
using test::RaisedBy;

std::string ReceiverInRecord(const HostFiles& host) {
  const std::string control = host.ControlBytes();
  const std::string field = control.substr(control.size() - 128 + 34, 31);
  return field.substr(0, field.find('\0'));
}

TEST(MessageAreaLine, QualifyingLines) {
  struct Case {
    std::string line;
    bool counts;
    std::string directory;
  };
  const std::vector<Case> cases = {
      {"  ~C:\\X, first character blank", false, ""},
      {"01C:\\AREA, no tilde after the first two", false, ""},
      {"01~C:\\MAIN, Main area", true, "C:\\MAIN"},
      {"01 ~C:\\MAIN", false, ""},  // neither blank nor comma after the directory
      {"01   ~C:\\MAIN AREA", true, "C:\\MAIN"},
      {"01~, empty area", true, ""},
      {"\t1~D:\\TAB,", true, "D:\\TAB"},  // a tab is not a blank
      {"0~X,", false, ""},                // the "~" stands among the two skipped characters
      {"", false, ""},
      {"01", false, ""},
  };
  for (const Case& c : cases) {
    std::string directory = "unchanged";
    EXPECT_EQ(MessageAreaOfLine(c.line, directory), c.counts) << c.line;
    EXPECT_EQ(directory, c.counts ? c.directory : "unchanged") << c.line;
  }
}

TEST(MessageAreaFile, FirstQualifyingLineWinsElseKeepsPrevious) {
  HostFiles host;
  host.dir.Write("GTMDIR.BBS", DosLines({"  ~C:\\X", "01C:\\AREA", "01 ~C:\\NONE",
                                         "01~C:\\MAIN, Main area", "02~C:\\SECOND, Second area"}));
  std::string messageDir;
  HostFileCache first;
  FindMessageArea(first, host.host(), messageDir);
  EXPECT_EQ(messageDir, "C:\\MAIN");

  host.dir.Write("GTMDIR.BBS", DosLines({"  ~C:\\X", "01 ~C:\\NONE"}));
  HostFileCache second;
  FindMessageArea(second, host.host(), messageDir);
  EXPECT_EQ(messageDir, "C:\\MAIN");
}

TEST(MessageAreaFile, DriveLetterAreaMapsThroughTheDriveVariable) {
  HostFiles host;
  host.dir.Write("GTMDIR.BBS", DosLines({"01~C:\\main, Main area"}));
  ASSERT_EQ(setenv("TELVO_DRIVE_C", host.host().c_str(), 1), 0);
  RunContext run = MakeRun(host);
  RequestWriter writer;
  test::SendNow(writer, run, "123/045", "");
  unsetenv("TELVO_DRIVE_C");
  EXPECT_EQ(writer.messageDir, "C:\\main");
  EXPECT_EQ(host.ControlBytes().size(), 768u);  // MAIN found ignoring case
  EXPECT_NE(host.MessageBytes("00005.MES"), "<absent>");
}

TEST(MessageAreaFile, NoAreaStopsWithoutTouchingTheRoot) {
  for (const std::string& gtmdir : {DosLines({"01~, empty area"}), DosLines({"  ~/tmp/x,"})}) {
    HostFiles host;
    host.dir.Write("GTMDIR.BBS", gtmdir);
    RunContext run = MakeRun(host);
    RequestWriter writer;
    const RunError error = RaisedBy([&] { test::SendNow(writer, run, "123/045", ""); });
    EXPECT_EQ(error.words, "No message area found");
    EXPECT_NE(error.status, 0);
    EXPECT_EQ(host.ControlBytes(), test::ControlFile(5, 47));
    EXPECT_FALSE(std::filesystem::exists("/MESSAGE.CTL"));
    EXPECT_FALSE(std::filesystem::exists("/GTMSGS"));
  }
}

TEST(ScheduleFile, NetAndNodeLines) {
  struct Case {
    std::vector<std::string> lines;
    std::string address;
  };
  const std::vector<Case> cases = {
      {{"NET=1234", "NODE=56"}, "123/56"},
      {{"NET=123", "NODE=456"}, "123/456"},
      {{"NODE=456", "NET=3", "NET=007"}, "007/456"},  // the last of each kind wins
      {{"NET 3", "NETWORK=LOCAL", "net=5", "NODE 633"}, "/"},
      {{"NET=", "NODE=9"}, "/9"},
      {{}, "/"},
  };
  for (const Case& c : cases) {
    HostFiles host;
    host.dir.Write("SCHEDULE.BBS", DosLines(c.lines));
    HostFileCache cache;
    EXPECT_EQ(ScheduleAddressThreeChars(cache, host.host()), c.address);
  }
}

TEST(ScheduleFile, FiveCharacterOwnAddressMatchesOnlyABareLine) {
  HostFiles host;
  host.dir.Write("SCHEDULE.BBS", DosLines({"NET=1234", "NODE=56"}));  // own address 123/56
  host.WriteNodeList({NodeLine("123/56", "Wrong Board", "Wrong Sysop"), "123/56",
                      NodeLine("123/045", "Harbour Lights", "John Smith")});
  RunContext run = MakeRun(host);
  RequestWriter writer;
  run.boardName = "Start Board";
  run.sysopName = "Start Sysop";
  test::SendNow(writer, run, "123/045", "");
  EXPECT_EQ(run.ownAddress, "123/56");
  EXPECT_EQ(run.boardName, "");  // the bare line "123/56" has no columns 41 to 80
  EXPECT_EQ(run.sysopName, "");
}

std::vector<std::string> SysopFile(int lines, const std::vector<std::string>& boardLines) {
  std::vector<std::string> out(static_cast<std::size_t>(lines - boardLines.size()), "KEY=VALUE");
  out.insert(out.begin() + 3, boardLines.begin(), boardLines.end());
  return out;
}

TEST(OwnBoard, SysopFileLineCountDecidesWhereTheNameComesFrom) {
  struct Case {
    const char* what;
    std::vector<std::string> sysop;
    std::string boardName;
  };
  const std::vector<Case> cases = {
      {"418 lines", SysopFile(418, {"BOARDNAME=\"Night Owl\""}), "Night Owl"},
      {"417 lines", SysopFile(417, {"BOARDNAME=\"Night Owl\""}), "*Star-Board+*"},
      {"418 lines, the last key wins",
       SysopFile(420, {"BOARDNAME=\"First\"", "BOARDNAME=\"  Second Name \"  "}), "Second Name"},
      {"418 lines, the key further in: still column 12 on",
       SysopFile(418, {"X BOARDNAME=\"Shifted\""}), "=Shifted"},
      {"418 lines, no key keeps the start-up name", SysopFile(418, {}), "Start Board"},
      {"418 lines, inner quotes removed", SysopFile(418, {"BOARDNAME=\"The \"Q\" Board\""}),
       "The Q Board"},
  };
  for (const Case& c : cases) {
    HostFiles host;
    host.dir.Write("sysop.bbs", DosLines(c.sysop));
    host.WriteNodeList({NodeLine("123/456", "*Star-Board+*", "  Jane Doe"),
                        NodeLine("123/456", "Later Board", "Later Sysop"),
                        NodeLine("123/045", "Harbour Lights", "John Smith")});
    RunContext run = MakeRun(host);
    RequestWriter writer;
    run.boardName = "Start Board";
    test::SendNow(writer, run, "123/045", "");
    EXPECT_EQ(run.boardName, c.boardName) << c.what;
    EXPECT_EQ(run.sysopName, "Jane Doe") << c.what;  // first line of the own address, trimmed
    EXPECT_NE(host.MessageBytes("00005.MES").find(c.boardName), std::string::npos) << c.what;
  }
}

TEST(OwnBoard, OwnAddressNotInNodeListKeepsEarlierNames) {
  HostFiles host;
  host.dir.Write("SCHEDULE.BBS", DosLines({"NET=999", "NODE=999"}));
  RunContext run = MakeRun(host);
  RequestWriter writer;
  run.boardName = "Earlier Board";
  run.sysopName = "Earlier Sysop";
  test::SendNow(writer, run, "123/045", "");
  EXPECT_EQ(run.ownAddress, "999/999");
  EXPECT_EQ(run.boardName, "Earlier Board");
  EXPECT_EQ(run.sysopName, "Earlier Sysop");
}

TEST(Receiver, NodeListLookups) {
  struct Case {
    const char* what;
    std::string target;
    std::string receiver;
  };
  const std::vector<Case> cases = {
      {"single line", "123/045", "John Smith"},
      {"listed twice: the later line wins", "123/077", "Later Sysop"},
      {"blanks round the target", "  123/045 ", "John Smith"},
      {"five characters never match a full line", "12/34", "System Operator"},
      {"not listed", "555/555", "System Operator"},
      {"lower-case spelling of the address", "abc/def", "System Operator"},
  };
  for (const Case& c : cases) {
    HostFiles host;
    host.WriteNodeList({NodeLine("123/456", "Night Owl", "Jane Doe"),
                        NodeLine("123/077", "Early Board", "Early Sysop"),
                        NodeLine("123/045", "Harbour Lights", "John Smith"),
                        NodeLine("12/34", "Short Board", "Short Sysop"),
                        NodeLine("123/077", "Later Board", "Later Sysop"),
                        NodeLine("ABC/DEF", "Upper Board", "Upper Sysop")});
    RunContext run = MakeRun(host);
    RequestWriter writer;
    test::SendNow(writer, run, c.target, "");
    EXPECT_EQ(ReceiverInRecord(host), c.receiver) << c.what;
  }
}

TEST(Receiver, NodeListFoundWhateverTheCaseOfItsName) {
  for (const char* name : {"nodelist.bbs", "NodeList.Bbs"}) {
    HostFiles host;
    const std::string lines = test::ReadBytes(host.dir.path() / "NODELIST.BBS");
    std::filesystem::remove(host.dir.path() / "NODELIST.BBS");
    host.dir.Write(name, lines);
    RunContext run = MakeRun(host);
    RequestWriter writer;
    test::SendNow(writer, run, "123/045", "");
    EXPECT_EQ(ReceiverInRecord(host), "John Smith") << name;
    EXPECT_EQ(run.sysopName, "Jane Doe") << name;
  }
}

// Two names that differ only in case are one DOS name: every look-up reads the same one of them.
TEST(Receiver, OneDosNameIsOneFileForEveryLookUp) {
  HostFiles host;
  host.dir.Write("nodelist.bbs", DosLines({NodeLine("123/456", "Other Board", "Other Sysop"),
                                           NodeLine("123/045", "Other Target", "Other Name")}));
  RunContext run = MakeRun(host);
  RequestWriter writer;
  test::SendNow(writer, run, "123/045", "");
  const bool upper = ReceiverInRecord(host) == "John Smith";
  EXPECT_EQ(run.sysopName, upper ? "Jane Doe" : "Other Sysop");
  EXPECT_EQ(ReceiverInRecord(host), upper ? "John Smith" : "Other Name");
}

TEST(Receiver, LongNodeListLinesAndOtherLineEnds) {
  HostFiles host;
  // LF line ends, a line far longer than 80 columns, NUL bytes in the data columns.
  host.dir.Write("NODELIST.BBS",
                 NodeLine("123/045", "Harbour Lights", "John Smith") + std::string(100000, 'x') +
                     "\n" + NodeLine("123/456", std::string("Night\0Owl", 9), "Jane Doe") + "\n");
  RunContext run = MakeRun(host);
  RequestWriter writer;
  test::SendNow(writer, run, "123/045", "");
  EXPECT_EQ(ReceiverInRecord(host), "John Smith");
  EXPECT_EQ(run.sysopName, "ane Doe");  // the dropped NUL moves the later columns left by one
}

TEST(HostFiles, MissingFileStopsBeforeAnythingIsWritten) {
  for (const char* name : {"NODELIST.BBS", "GTMDIR.BBS", "SCHEDULE.BBS", "sysop.bbs"}) {
    HostFiles host;
    std::filesystem::remove(host.dir.path() / name);
    RunContext run = MakeRun(host);
    RequestWriter writer;
    const RunError error = RaisedBy([&] { test::SendNow(writer, run, "123/045", ""); });
    EXPECT_EQ(error.words, "File not found") << name;
    EXPECT_EQ(error.status, kExitNoInput) << name;
    EXPECT_EQ(host.ControlBytes(), test::ControlFile(5, 47)) << name;
    EXPECT_TRUE(std::filesystem::is_empty(host.messages())) << name;
  }
}

TEST(NodeListMemory, MillionLineNodeListInBoundedMemory) {
  test::HostFiles host;
  test::WriteBigNodeList(host.host() + "/NODELIST.BBS", 1000000);

  const pid_t child = fork();
  if (child == 0) {
    execl(TELVO_ONE_REQUEST, TELVO_ONE_REQUEST, host.host().c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  ASSERT_EQ(wait4(child, &status, 0, &usage), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

  const long maxResidentKiB = usage.ru_maxrss;
  std::printf("one request on a 1,000,000-line node list: max RSS %ld KiB\n", maxResidentKiB);
  EXPECT_LT(maxResidentKiB, 64 * 1024);

  // The last line's sysop was found, and the first line gave the own sysop.
  const std::string control = host.ControlBytes();
  EXPECT_EQ(control.substr(control.size() - 128 + 3, 8), "Jane Doe");
  EXPECT_EQ(control.substr(control.size() - 128 + 34, 10), "John Smith");
}

// Where only part of a long line would be judged, the run stops instead of using another
// message area or board name.
TEST(LongLines, HostFilesWithALineTooLongToJudgeStopTheRun) {
  const std::string longLine(70000, 'x');
  struct Case {
    const char* file;
    std::string bytes;
  };
  HostFiles probe;
  const Case cases[] = {
      {"GTMDIR.BBS", "01~" + longLine + " , area\r\n"},
      {"sysop.bbs", test::DosLines(std::vector<std::string>(420, "x")) + longLine +
                        "BOARDNAME=\"Far Away\"\r\n"},
  };
  for (const Case& c : cases) {
    HostFiles host;
    host.dir.Write(c.file, c.bytes);
    RunContext run = MakeRun(host);
    RequestWriter writer;
    const std::string control = host.ControlBytes();
    const RunError error = RaisedBy([&] { test::SendNow(writer, run, "123/045", ""); });
    EXPECT_EQ(error.words, "Line too long (over 65536 bytes)") << c.file;
    EXPECT_EQ(error.status, kExitDataErr) << c.file;
    EXPECT_NE(error.path.find(c.file), std::string::npos) << error.path;
    EXPECT_EQ(host.ControlBytes(), control) << c.file;
  }
  // A node-list line is judged by its first 80 columns, so any length is exact.
  HostFiles host;
  host.WriteNodeList({test::NodeLine("123/456", "Night Owl", "Jane Doe") + longLine,
                      test::NodeLine("123/045", "Harbour Lights", "John Smith") + longLine});
  RunContext run = MakeRun(host);
  RequestWriter writer;
  test::SendNow(writer, run, "123/045", "");
  EXPECT_EQ(writer.messageNumber, 48);
}

// Readers that decide from a line's first characters read a comment line of any length, and
// answer as for the same file with its long lines cut short; a line that can matter and is too
// long to judge still stops the run. Each row for reader buffers of several sizes (so that the
// pieces of a line fall at refills), from the files afresh and from what a run keeps.
TEST(LongLines, ReadersThatDecideEarlyTakeCommentsOfAnyLength) {
  const std::string comment(70000, 'x');
  const std::string atLimit(kLineLimit - 8, '9');  // "NET=123 " + this: exactly kLineLimit
  struct Case {
    const char* name;
    const char* file;
    std::string bytes;
    std::string answer;  // the schedule's two addresses, or the first area; "raises": too long
  };
  HostFiles probe;
  const std::string area = probe.area().string();
  const Case cases[] = {
      {"ScheduleComment", "SCHEDULE.BBS", DosLines({"NET=123", "; " + comment, "NODE=456"}),
       "123/456 123/456"},
      {"ScheduleNearlyNet", "SCHEDULE.BBS", DosLines({"NET=123", "NE" + comment, "NODE=456"}),
       "123/456 123/456"},
      {"ScheduleNearlyNode", "SCHEDULE.BBS", DosLines({"NET=123", "NOD" + comment, "NODE=456"}),
       "123/456 123/456"},
      {"ScheduleLongFirstLine", "SCHEDULE.BBS", DosLines({comment, "NET=12", "NODE=45"}),
       "12/45 12/45"},
      {"ScheduleNetAtTheLimit", "SCHEDULE.BBS", DosLines({"NET=123 " + atLimit, "NODE=456"}),
       "123 " + atLimit + "/456 123/456"},
      {"ScheduleNetOverTheLimit", "SCHEDULE.BBS",
       DosLines({"NET=123 " + atLimit + "9", "NODE=456"}), "raises"},
      {"ScheduleLongNode", "SCHEDULE.BBS", DosLines({"NET=123", "NODE=456" + comment}), "raises"},
      {"ScheduleLongNetComment", "SCHEDULE.BBS", DosLines({"NET" + comment, "NODE=456"}), "raises"},
      {"AreaWithALongComment", "GTMDIR.BBS", DosLines({"01~" + area + ", " + comment}), area},
      {"AreaAfterALongComment", "GTMDIR.BBS",
       DosLines({"; " + comment, "  ~" + comment, "01~" + area + " " + comment}), area},
      {"AreaAfterLongBlanks", "GTMDIR.BBS",
       DosLines({"01" + std::string(70000, ' ') + "~X,", "02~" + area + ","}), "raises"},
      {"AreaWithNoEnd", "GTMDIR.BBS", DosLines({"01~" + comment, "02~" + area + ","}), "raises"},
  };
  for (const std::size_t buffer : {3u, 4096u, 65536u}) {
    for (const Case& c : cases) {
      lineReaderSettings.bufferSize = buffer;
      HostFiles host;
      host.dir.Write(c.file, c.bytes);
      HostFileCache cache;
      const auto answer = [&](bool kept) {
        if (std::string(c.file) == "SCHEDULE.BBS") {
          return kept ? ScheduleAddressRestOfLine(cache, host.host()) + " " +
                            ScheduleAddressThreeChars(cache, host.host())
                      : test::ScheduleAddressRestOfLineByScan(host.host()) + " " +
                            test::ScheduleAddressThreeCharsByScan(host.host());
        }
        std::string directory = "none";
        if (kept) {
          FindMessageArea(cache, host.host(), directory);
        } else {
          test::FindMessageAreaByScan(host.host(), directory);
        }
        return directory;
      };
      for (const bool kept : {false, true}) {
        if (c.answer == "raises") {
          const RunError error = RaisedBy([&] { answer(kept); });
          EXPECT_EQ(error.words, "Line too long (over 65536 bytes)") << c.name << " " << buffer;
          EXPECT_EQ(error.status, kExitDataErr) << c.name;
          EXPECT_NE(error.path.find(c.file), std::string::npos) << error.path;
        } else {
          EXPECT_EQ(answer(kept), c.answer) << c.name << " " << buffer << " " << kept;
        }
      }
      // telvo --check lists the areas by the same reading.
      if (std::string(c.file) == "GTMDIR.BBS" && c.answer != "raises") {
        const std::vector<MessageAreaName> listed = ListedMessageAreas(host.host());
        ASSERT_EQ(listed.size(), 1u) << c.name;
        EXPECT_EQ(listed[0].directory, area) << c.name;
      }
    }
  }
  lineReaderSettings = {};
}

}  // namespace
}  // namespace telvo

namespace telvo {
namespace {

// The node-list look-ups of a run from one pass, against the same look-ups reading the file for
// each question, over node lists of many line shapes and reader buffers of several sizes (so that
// keys and line ends fall at refills).
struct PassCase {
  const char* name;
  std::string nodeList;
};

void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }

std::string Line(const std::string& address, const std::string& sysop) {
  return test::NodeLine(address, "Some Board", sysop);
}

const std::vector<std::string> kAsked = {"123/456", "123/045", "123/077", "12/34",
                                         "555/555", "",        "123/04",  "123/0450"};

class OnePass : public ::testing::TestWithParam<PassCase> {};

// The cached and the scanning look-ups of address on host, side by side: the first line, and with
// receiver the receiver's name too.
void ExpectAsAScan(HostFileCache& cache, const test::HostFiles& host, const std::string& address,
                   bool receiver, const std::string& what) {
  if (receiver) {
    EXPECT_EQ(ReceiverName(cache, host.host(), address),
              test::ReceiverNameByScan(host.host(), address))
        << what;
  }
  std::string cached = "untouched";
  std::string scanned = "untouched";
  EXPECT_EQ(FirstNodeLine(cache, host.host(), address, cached),
            test::FirstNodeLineByScan(host.host(), address, scanned))
      << what;
  EXPECT_EQ(cached, scanned) << what;
}

// Runs check(host, cache, what) for the node list of the case read through each of buffers.
template <typename Check>
void ForEachBuffer(const PassCase& c, std::initializer_list<std::size_t> buffers, Check check) {
  for (const std::size_t buffer : buffers) {
    test::HostFiles host;
    host.dir.Write("NODELIST.BBS", c.nodeList);
    lineReaderSettings.bufferSize = buffer;
    HostFileCache cache;
    check(host, cache, std::string(c.name) + ", buffer " + std::to_string(buffer));
    lineReaderSettings = {};
  }
}

TEST_P(OnePass, AnswersAsAScanForEachQuestionDoes) {
  ForEachBuffer(GetParam(), {1u, 2u, 7u, 8u, 13u, 80u, 262144u},
                [](const test::HostFiles& host, HostFileCache& cache, const std::string& what) {
                  AnnounceNodeAddresses(cache, {"123/045", "123/077", " 123/456 "});
                  for (const std::string& address : kAsked) {
                    ExpectAsAScan(cache, host, address, true, what + ", '" + address + "'");
                  }
                });
}

// Without an announced address the first lines asked for (the own board on a day that is not
// due) end the pass once found; a last line asked for after that reads the list again.
TEST_P(OnePass, FirstLinesAloneAnswerAsAScanDoesAndSoDoLastLinesAfterThem) {
  ForEachBuffer(GetParam(), {1u, 7u, 80u, 262144u},
                [](const test::HostFiles& host, HostFileCache& cache, const std::string& what) {
                  for (const bool receivers : {false, true}) {
                    for (const std::string& address : kAsked) {
                      ExpectAsAScan(cache, host, address, receivers, what + ", '" + address + "'");
                    }
                  }
                });
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, OnePass,
    ::testing::Values(
        PassCase{"KeysOnceEach", DosLines({Line("123/456", "Own Sysop"), Line("123/045", "John"),
                                           Line("123/077", "Other")})},
        PassCase{
            "DuplicatesEarlyAndLate",
            DosLines({Line("123/077", "First"), Line("123/045", "John"), Line("123/077", "Middle"),
                      Line("999/999", "x"), Line("123/077", "Last")})},
        PassCase{"TheOwnBoardAsATarget",
                 DosLines({Line("123/456", "Own First"), Line("123/456", "Own Later")})},
        PassCase{"ShortLinesAndShortKeys",
                 DosLines({"12/34", "123/04", "123/0450", "123/045", "", "1", "123/04x"})},
        PassCase{"LongLines", Line("123/045", "John") + std::string(3000, 'y') + "\r\n" +
                                  std::string(5000, 'z') + "\r\n" + Line("123/045", "Later")},
        PassCase{"LfAndLoneCrLineEnds", Line("123/045", "Lf") + "\n" + Line("123/077", "Cr") +
                                            "\r" + Line("123/456", "Own") + "\r\n\n\r"},
        PassCase{"NulsInTheAddressColumns", std::string("123\0/045", 8) + " x\r\n" +
                                                Line("123/0\0"
                                                     "45",
                                                     "Nul") +
                                                "\r\n"},
        PassCase{"ACtrlZEndsTheList",
                 Line("123/045", "Before") + "\r\n\x1A" + Line("123/045", "After") + "\r\n"},
        PassCase{"NoLineEndAtTheEnd", Line("123/077", "Unended")}, PassCase{"Empty", ""}),
    [](const auto& p) { return std::string(p.param.name); });

// A node list written anew between two requests of one run: the second request reads the new one.
TEST(OnePassRun, ANodeListRewrittenBetweenRequestsIsReadAgain) {
  test::HostFiles host;
  RunContext run = MakeRun(host);
  RequestWriter writer;
  AnnounceNodeAddresses(run.hostFiles, {"123/045"});
  test::SendNow(writer, run, "123/045", "");
  EXPECT_EQ(ReceiverInRecord(host), "John Smith");
  host.WriteNodeList({NodeLine("123/456", "Night Owl", "Jane Doe"),
                      NodeLine("123/045", "Harbour Lights", "Jo Smith-Jones")});
  test::SendNow(writer, run, "123/045", "");
  EXPECT_EQ(ReceiverInRecord(host), "Jo Smith-Jones");
  // And the other host files likewise: the sysop's name in the node list, now from sysop.bbs.
  std::string sysop;
  for (int i = 0; i < 420; ++i) sysop += "LINE" + std::to_string(i) + "\r\n";
  host.dir.Write("sysop.bbs", sysop + "BOARDNAME=\"Renamed Board\"\r\n");
  test::SendNow(writer, run, "123/045", "");
  EXPECT_EQ(run.boardName, "Renamed Board");
}

// The own board alone, first in the list: the pass ends at its line; the receiver of the same
// address asked after it is the list's last line of it, from a second pass.
TEST(OnePassRun, TheOwnBoardAloneStopsThePassAtItsFirstLine) {
  test::HostFiles host;
  host.WriteNodeList({NodeLine("123/456", "Night Owl", "Jane Doe"),
                      NodeLine("123/045", "Harbour Lights", "John Smith"),
                      NodeLine("123/456", "Night Owl", "Later Sysop")});
  HostFileCache cache;
  std::string line;
  ASSERT_TRUE(FirstNodeLine(cache, host.host(), "123/456", line));
  EXPECT_NE(line.find("Jane Doe"), std::string::npos);
  EXPECT_FALSE(cache.nodeList.value.toTheEnd);
  EXPECT_EQ(cache.nodeListPasses, 1);
  ASSERT_TRUE(FirstNodeLine(cache, host.host(), "123/456", line));  // kept
  EXPECT_EQ(cache.nodeListPasses, 1);
  EXPECT_EQ(ReceiverName(cache, host.host(), "123/456"), "Later Sysop");
  EXPECT_TRUE(cache.nodeList.value.toTheEnd);
  EXPECT_EQ(cache.nodeListPasses, 2);
  // Announced addresses want their last lines: their pass reads to the end.
  HostFileCache announced;
  AnnounceNodeAddresses(announced, {"123/045"});
  ASSERT_TRUE(FirstNodeLine(announced, host.host(), "123/456", line));
  EXPECT_TRUE(announced.nodeList.value.toTheEnd);
  EXPECT_EQ(ReceiverName(announced, host.host(), "123/045"), "John Smith");
  EXPECT_EQ(ReceiverName(announced, host.host(), "123/456"), "Later Sysop");
  EXPECT_EQ(announced.nodeListPasses, 1);
}

// One pass serves every request of a run: the node list is opened once for all of them.
TEST(OnePassRun, EveryRequestOfARunFromOnePass) {
  test::HostFiles host;
  RunContext run = MakeRun(host);
  RequestWriter writer;
  const std::vector<std::string> targets = {"123/045", "555/555", "123/045"};
  AnnounceNodeAddresses(run.hostFiles, {"123/045", "555/555", "123/456"});
  for (const std::string& target : targets) test::SendNow(writer, run, target, "");
  EXPECT_EQ(run.hostFiles.nodeListPasses, 1);
  EXPECT_EQ(run.hostFiles.nodeList.value.addresses,
            (std::set<std::string>{"123/045", "123/456", "555/555"}));
}

}  // namespace
}  // namespace telvo
