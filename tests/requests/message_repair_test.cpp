// The repair of what a run that died before its record left in the message base, and the
// request texts that could fool it: real message files, real requests.
#include "requests/message_repair.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/run_error.h"
#include "support/host_files.h"
#include "requests/send_request.h"

namespace telvo {
namespace {

using test::HostFiles;
using test::MakeRun;
using test::RaisedBy;

const std::string kEarlier = "\x18SOM6\r\nmessage 47\r\n";  // the last whole message, slot 6

struct RepairCase {
  const char* name;
  std::string file;    // 00005.MES before; "<absent>" for none
  std::string after;   // after the repair for slot 7
  long long cutBytes;  // 0: nothing cut
};

void PrintTo(const RepairCase& c, std::ostream* os) { *os << c.name; }

class RepairCases : public ::testing::TestWithParam<RepairCase> {};

TEST_P(RepairCases, CutsBackOnlyTheUnfinishedSlot) {
  HostFiles host;
  const RepairCase& c = GetParam();
  const std::string path = (host.messages() / "00005.MES").string();
  if (c.file != "<absent>") test::WriteBytes(path, c.file);
  const MessageRepair repair = RepairUnfinishedMessage(path, "\x18SOM7");
  EXPECT_EQ(repair.cut, c.cutBytes > 0);
  EXPECT_EQ(repair.bytes, c.cutBytes);
  EXPECT_EQ(host.MessageBytes("00005.MES"), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Files, RepairCases,
    ::testing::Values(
        RepairCase{"NoFile", "<absent>", "<absent>", 0},
        RepairCase{"WholeMessagesOnly", kEarlier, kEarlier, 0},
        RepairCase{"HalfAMessage", kEarlier + "\x18SOM7\r\nhalf a li", kEarlier, 16},
        RepairCase{"AWholeTextWithoutItsRecord", kEarlier + "\x18SOM7\r\nall\r\n.GL\r\n", kEarlier,
                   17},
        RepairCase{"OnlyTheOpeningLine", kEarlier + "\x18SOM7", kEarlier, 5},
        RepairCase{"AtTheStartOfANewFile", "\x18SOM7\r\nx\r\n", "", 10},
        RepairCase{"OtherSlotsAreLeft", kEarlier + "\x18SOM8\r\n", kEarlier + "\x18SOM8\r\n", 0},
        RepairCase{"ALongerLineIsNotTheOpeningLine", kEarlier + "\x18SOM77\r\n",
                   kEarlier + "\x18SOM77\r\n", 0},
        RepairCase{"NotAtALineStart", kEarlier + "x\x18SOM7\r\n", kEarlier + "x\x18SOM7\r\n", 0},
        // Appending had overwritten a Ctrl-Z after message 47; the file now ends where it was.
        RepairCase{"LeftAtACtrlZ", "\x18SOM6\r\nm\r\n\x18SOM7\r\nhal", "\x18SOM6\r\nm\r\n", 10}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Repair, ARequestAfterADeadRunCutsBackAndWritesItsOwnMessageOnce) {
  HostFiles host;
  RunContext run = MakeRun(host);
  SendRequest(run, run.messageDir, "123/045", "");  // message 48, slot 7: the whole reference
  const std::string whole = host.MessageBytes("00005.MES");
  const std::string control = host.ControlBytes();

  HostFiles crashed;
  test::WriteBytes(crashed.messages() / "00005.MES", whole.substr(0, whole.size() / 2));
  RunContext again = MakeRun(crashed);
  SendRequest(again, again.messageDir, "123/045", "");
  EXPECT_EQ(crashed.MessageBytes("00005.MES"), whole);
  EXPECT_EQ(crashed.ControlBytes(), control);
  ASSERT_EQ(again.repairs.size(), 1u);
  EXPECT_EQ(again.repairs[0].first,
            "Cut back an unfinished message #48 (" + std::to_string(whole.size() / 2) +
                " bytes from offset 0, left by a run that ended before its record)");
  EXPECT_EQ(again.repairs[0].second, (crashed.messages() / "00005.MES").string());
}

// A request text must not open a message of its own: the host would take that line for the
// start of another message, and the repair for a leftover.
TEST(RequestTextSafety, RefusedTextsLeaveTheBaseUntouched) {
  struct Case {
    const char* name;
    std::string text;  // written to picked.txt; "<message file>" names 00005.MES itself
    std::string words;
  };
  const Case cases[] = {
      {"forged start of message", "Dear Sysop,\r\n\x18SOM3\r\nmore\r\n",
       "Request text holds a start-of-message line"},
      {"forged at the very start", "\x18SOMx", "Request text holds a start-of-message line"},
      {"the message file itself", "<message file>",
       "Request text is the message file being written"},
  };
  for (const Case& c : cases) {
    HostFiles host;
    const std::string messageFile = (host.messages() / "00005.MES").string();
    test::WriteBytes(messageFile, kEarlier);
    std::string picked = messageFile;
    if (c.text != "<message file>") picked = host.dir.Write("picked.txt", c.text).string();
    const std::string control = host.ControlBytes();
    RunContext run = MakeRun(host);
    run.textMode = 1;
    const RunError error = RaisedBy([&] { SendRequest(run, run.messageDir, "123/045", picked); });
    EXPECT_EQ(error.words, c.words) << c.name;
    EXPECT_EQ(error.status, kExitDataErr) << c.name;
    EXPECT_EQ(host.ControlBytes(), control) << c.name;
    EXPECT_EQ(host.MessageBytes("00005.MES"), kEarlier) << c.name;
  }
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
    const std::string control = host.ControlBytes();
    const RunError error = RaisedBy([&] { SendRequest(run, run.messageDir, "123/045", ""); });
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
  SendRequest(run, run.messageDir, "123/045", "");
  EXPECT_EQ(run.messageNumber, 48);
}

}  // namespace
}  // namespace telvo
