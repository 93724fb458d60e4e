// The three request texts as they land in the message file, against the golden messages in
// tests/requests/golden (code page 437 bytes), and the request texts that would fool the host's
// reading of the message base, refused.
#include "requests/request_texts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "requests/send_request.h"
#include "support/host_files.h"

namespace telvo {
namespace {

using test::HostFiles;
using test::MakeRun;
using test::NodeLine;
using test::RaisedBy;

const std::string kEarlier = "\x18SOM6\r\nmessage 47\r\n";  // the last whole message, slot 6

std::string Golden(const std::string& name) {
  return test::ReadBytes(std::filesystem::path(TELVO_REQUESTS_DATA) / "golden" / name);
}

std::string Data(const std::string& name) {
  return (std::filesystem::path(TELVO_REQUESTS_DATA) / name).string();
}

// The board name comes from node-list columns 41 to 61, which hold only 21 characters, so longer
// names come from a sysop.bbs of 418 lines.
void SetBoardName(const HostFiles& host, const std::string& boardName) {
  std::vector<std::string> lines(417, "KEY=VALUE");
  lines.push_back("BOARDNAME=\"" + boardName + "\"");
  host.dir.Write("sysop.bbs", test::DosLines(lines));
}

TEST(StandardText, BoxForBoardNamesOfEveryLength) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "standard_board0.mes"},
      {"Night Owl", "standard_board9.mes"},
      {"The Thirty-Eight Character Board Name!", "standard_board38.mes"},
      {"The Forty-Five Character Board Name Goes Past", "standard_board45.mes"},
  };
  for (const auto& [board, golden] : cases) {
    HostFiles host;
    test::FrozenClock clock(2026, 12, 21, 13, 45);
    SetBoardName(host, board);
    host.WriteNodeList({NodeLine("123/456", "Night Owl", "Jane Doe")});  // target not listed
    RunContext run = MakeRun(host);
    RequestWriter writer;
    test::SendNow(writer, run, "123/045", "");
    EXPECT_EQ(run.boardName, board);
    EXPECT_EQ(host.MessageBytes("00005.MES"), Golden(golden)) << golden;
  }
}

TEST(StandardText, GreetsTheReceiversFirstName) {
  HostFiles host;
  test::FrozenClock clock(2026, 12, 21, 13, 45);
  RunContext run = MakeRun(host);
  RequestWriter writer;
  test::SendNow(writer, run, "123/045", "");
  EXPECT_EQ(host.MessageBytes("00005.MES"), Golden("standard_john.mes"));
}

TEST(StandardText, GreetingNames) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Systems Admin", "  G'day Systems,\r\n"},  // only "System" itself becomes Sysop
      {"System", "  G'day Sysop,\r\n"},
      {"Cher", "  G'day Cher,\r\n"},
  };
  for (const auto& [sysop, greeting] : cases) {
    HostFiles host;
    host.WriteNodeList({NodeLine("123/045", "Harbour Lights", sysop)});
    RunContext run = MakeRun(host);
    RequestWriter writer;
    test::SendNow(writer, run, "123/045", "");
    EXPECT_EQ(host.MessageBytes("00005.MES").substr(9, greeting.size()), greeting) << sysop;
  }
}

TEST(BoxLine, CentresInThirtyEightColumns) {
  EXPECT_EQ(BoxLine("Night Owl"),
            " \xB3" + std::string(14, ' ') + "Night Owl" + std::string(15, ' ') + "\xB3\xB0\xB0");
  EXPECT_EQ(BoxLine(""), " \xB3" + std::string(38, ' ') + "\xB3\xB0\xB0");
  EXPECT_EQ(BoxLine(std::string(38, 'x')), " \xB3" + std::string(38, 'x') + "\xB3\xB0\xB0");
  EXPECT_EQ(BoxLine(std::string(45, 'y')), BoxLine(std::string(38, 'y')));
  for (const std::string& line : StandardBox("Night Owl")) EXPECT_EQ(line.size(), 75u);
}

TEST(PickedText, CopiesTheFileWithDosLineEnds) {
  HostFiles host;
  test::FrozenClock clock(2026, 12, 21, 13, 45);
  RunContext run = MakeRun(host);
  RequestWriter writer;
  run.mode = RunMode::kText;
  test::SendNow(writer, run, "123/045", Data("picked_source.txt"));
  EXPECT_EQ(host.MessageBytes("00005.MES"), Golden("picked.mes"));
}

TEST(PickedText, EmptyFileGivesOnlyTheFrame) {
  HostFiles host;
  test::FrozenClock clock(2026, 12, 21, 13, 45);
  host.dir.Write("empty.txt", "");
  RunContext run = MakeRun(host);
  RequestWriter writer;
  run.mode = RunMode::kText;
  test::SendNow(writer, run, "123/045", host.host() + "/empty.txt");
  EXPECT_EQ(host.MessageBytes("00005.MES"), Golden("picked_empty.mes"));
}

TEST(OwnText, CopiesTelvoMsgFromTheOwnDirectory) {
  HostFiles host;
  test::FrozenClock clock(2026, 12, 21, 13, 45);
  host.dir.Write("OWN/telvo.msg", test::ReadBytes(Data("picked_source.txt")));
  RunContext run = MakeRun(host);
  RequestWriter writer;
  test::SendNow(writer, run, "123/045", "");
  EXPECT_EQ(host.MessageBytes("00005.MES"), Golden("picked.mes"));
}

TEST(OwnText, ListModeWithoutARequestTextUsesTelvoMsg) {
  HostFiles host;
  test::FrozenClock clock(2026, 12, 21, 13, 45);
  host.dir.Write("OWN/TELVO.MSG", test::ReadBytes(Data("picked_source.txt")));
  RunContext run = MakeRun(host);
  RequestWriter writer;
  run.mode = RunMode::kList;
  test::SendNow(writer, run, "123/045", "");
  EXPECT_EQ(host.MessageBytes("00005.MES"), Golden("picked.mes"));
}

std::string WithSlot(std::string message, char slot) {
  message[4] = slot;
  return message;
}

TEST(MessageFile, TwoRequestsInOneRunAppendToTheSameFile) {
  HostFiles host;
  test::FrozenClock clock(2026, 12, 21, 13, 45);
  const std::string earlier = "\x18SOM0\r\nan earlier message\r\n";
  host.dir.Write("MAIN/GTMSGS/00005.MES", earlier);
  RunContext run = MakeRun(host);
  RequestWriter writer;
  test::SendNow(writer, run, "123/045", "");
  test::SendNow(writer, run, "123/045", "");
  const std::string john = Golden("standard_john.mes");
  EXPECT_EQ(host.MessageBytes("00005.MES"), earlier + john + WithSlot(john, '8'));
}

TEST(MessageFile, AppendingOverwritesACtrlZAtTheEnd) {
  HostFiles host;
  test::FrozenClock clock(2026, 12, 21, 13, 45);
  host.dir.Write("MAIN/GTMSGS/00005.MES", "old\r\n\x1A");
  RunContext run = MakeRun(host);
  RequestWriter writer;
  test::SendNow(writer, run, "123/045", "");
  EXPECT_EQ(host.MessageBytes("00005.MES"), "old\r\n" + Golden("standard_john.mes"));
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
    RequestWriter writer;
    run.mode = RunMode::kText;
    const RunError error = RaisedBy([&] { test::SendNow(writer, run, "123/045", picked); });
    EXPECT_EQ(error.words, c.words) << c.name;
    EXPECT_EQ(error.status, kExitDataErr) << c.name;
    EXPECT_EQ(host.ControlBytes(), control) << c.name;
    EXPECT_EQ(host.MessageBytes("00005.MES"), kEarlier) << c.name;
  }
}

}  // namespace
}  // namespace telvo
