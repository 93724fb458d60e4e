// The repair of what a run that died before its record left in the message base: real message
// files, real requests.
#include "requests/message_repair.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/run_error.h"
#include "requests/send_request.h"
#include "support/host_files.h"

namespace telvo {
namespace {

using test::HostFiles;
using test::MakeRun;
using test::RaisedBy;

const std::string kEarlier = "\x18SOM6\r\nmessage 47\r\n";  // the last whole message, slot 6

// Slot 7's leftover runs from its opening line to the end of the file. That whole stretch goes,
// and the bytes before it must survive unchanged.
struct RepairCase {
  const char* name;
  std::string file;    // 00005.MES before; "<absent>" for none
  std::string after;   // after the repair for slot 7
  // Counted from the \x18 on, with CR and LF a byte each: "\x18SOM7\r\nhalf a li" is 5 + 2 + 9 =
  // 16.
  long long cutBytes;  // 0: nothing cut
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RepairCase.
void PrintTo(const RepairCase& c, std::ostream* os) { *os << c.name; }

class RepairCases : public ::testing::TestWithParam<RepairCase> {};

TEST_P(RepairCases, CutsBackOnlyTheUnfinishedSlot) {
  HostFiles host;
  const RepairCase& c = GetParam();
  const std::string path = (host.messages() / "00005.MES").string();
  // An absent file differs from an empty one: a leftover at offset 0 is cut to an empty file,
  // which stays in place.
  if (c.file != "<absent>") test::WriteBytes(path, c.file);
  const MessageRepair repair = RepairUnfinishedMessage(path, "\x18SOM7");
  EXPECT_EQ(repair.cut, c.cutBytes > 0);
  EXPECT_EQ(repair.bytes, c.cutBytes);
  EXPECT_EQ(host.MessageBytes("00005.MES"), c.after);
}

// The opening line counts only as a complete line at a line start, though the file's end may close
// it. The names become parts of test names, so each must be unique and hold only letters and
// digits.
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
  // Only the text is planted. This host's control file has no record for it, so the next request
  // takes number 48 and slot 7 again.
  test::WriteBytes(crashed.messages() / "00005.MES", whole.substr(0, whole.size() / 2));
  RunContext again = MakeRun(crashed);
  SendRequest(again, again.messageDir, "123/045", "");
  EXPECT_EQ(crashed.MessageBytes("00005.MES"), whole);
  EXPECT_EQ(crashed.ControlBytes(), control);
  // Stops the test here on a wrong count, since the lines below index the first entry.
  ASSERT_EQ(again.repairs.size(), 1u);
  // The halving rounds down exactly as in the planted text: 621 bytes would give 310 in both
  // places.
  EXPECT_EQ(again.repairs[0].first,
            "Cut back an unfinished message #48 (" + std::to_string(whole.size() / 2) +
                " bytes from offset 0, left by a run that ended before its record)");
  EXPECT_EQ(again.repairs[0].second, (crashed.messages() / "00005.MES").string());
}

}  // namespace
}  // namespace telvo
