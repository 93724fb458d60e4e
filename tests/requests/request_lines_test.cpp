// The request lines and the report on the run screen (video memory), and their plain lines for
// the run without a screen.
#include "requests/request_lines.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/video.h"
#include "requests/send_request.h"
#include "support/host_files.h"
#include "support/screen_reader.h"

namespace telvo {
namespace {

using test::Attrs;
using test::Chars;
using test::HostFiles;
using test::MakeRun;

TEST(RequestScreen, LinesAndReportAsTheScreenShowsThem) {
  HostFiles host;
  FillCells(0, 0, kScreenCells, {'.', 0x07});
  RunContext run = MakeRun(host);
  RequestWriter writer;
  testing::internal::CaptureStdout();
  test::SendNow(writer, run, "123/045", "");
  const std::string plain = testing::internal::GetCapturedStdout();

  EXPECT_EQ(Chars(13, 13, 54), " Sender                 Receiver             Net/Node ");
  EXPECT_EQ(Attrs(13, 13, 54), std::string(54, '\x1F'));
  EXPECT_EQ(Chars(15, 13, 54),
            test::Padded(" Jane Doe", 24) + test::Padded("John Smith", 21) + "123/045  ");
  EXPECT_EQ(Attrs(15, 13, 54), std::string(54, '\x4F'));
  // " Writing Msg #48 To John Smith " is 31 characters: from column 40 - 15 = 25.
  EXPECT_EQ(Chars(17, 13, 54),
            std::string(12, ' ') + " Writing Msg #48 To John Smith " + std::string(11, ' '));
  EXPECT_EQ(Attrs(17, 13, 54), std::string(54, '\x4F'));
  // Nothing outside the request area is touched.
  EXPECT_EQ(Chars(13, 12, 1) + Chars(13, 67, 1) + Chars(14, 13, 54) + Chars(16, 13, 54),
            std::string(110, '.'));

  EXPECT_EQ(plain,
            "Sender Jane Doe, Receiver John Smith, Net/Node 123/045: Writing Msg #48 To John "
            "Smith\n");
}

// The report follows a longer roll-back notice on the same row: nothing of the notice stays.
TEST(RequestScreen, TheReportClearsTheRollBackNoticeBeforeIt) {
  FillCells(0, 0, kScreenCells, {'.', 0x07});
  ShowRequestLines("Jane Doe", "System Operator", "123/045");
  ShowRepair(48, "00005.MES");
  EXPECT_NE(Chars(17, 13, 54).find("Cut back unfinished Msg #48 in 00005.MES"), std::string::npos);
  testing::internal::CaptureStdout();
  ShowReport(48, "Jane Doe", "System Operator", "123/045");
  testing::internal::GetCapturedStdout();
  const std::string report = " Writing Msg #48 To System Operator ";  // from column 22
  EXPECT_EQ(Chars(17, 13, 54), std::string(9, ' ') + report + std::string(9, ' '));
  EXPECT_EQ(Attrs(17, 13, 54), std::string(54, '\x4F'));
}

// A message a dead run left whole is finished: the report row says so within the band, and the
// plain line and closing report say it in full.
TEST(RequestScreen, AFinishedMessageIsSaidOnTheRowAndInFull) {
  FillCells(0, 0, kScreenCells, {'.', 0x07});
  ShowRequestLines("Jane Doe", "System Operator", "123/045");
  ShowRepair(48, "00005.MES", /*finished=*/true);
  const std::string notice = " Finished Msg #48 in 00005.MES ";
  EXPECT_EQ(Chars(17, 13, 54), std::string(12, ' ') + notice + std::string(11, ' '));
  testing::internal::CaptureStdout();
  TranscriptRepair(48, "00005.MES", 482, true, /*finished=*/true);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Finished Msg #48 left by a run that ended before its report\n");
  EXPECT_EQ(FinishReport(48, /*dryRun=*/true),
            "Would finish Msg #48 left by a run that ended before its report");
}

TEST(RequestScreen, LongAddressEndsAtTheScreensEdge) {
  HostFiles host;
  FillCells(0, 0, kScreenCells, {'.', 0x07});
  RunContext run = MakeRun(host);
  RequestWriter writer;
  const std::string address = "123/045" + std::string(30, '9');
  testing::internal::CaptureStdout();
  test::SendNow(writer, run, address, "");
  const std::string plain = testing::internal::GetCapturedStdout();
  EXPECT_EQ(Chars(15, 58, 23), address.substr(0, 23));
  // The plain line is not bound to the screen's width: it names the whole address.
  EXPECT_NE(plain.find("Net/Node " + address + ": "), std::string::npos) << plain;
}

TEST(RequestLines, ReportAndPlainLines) {
  const std::string report = ReportLine(12, "System Operator");
  EXPECT_EQ(report, " Writing Msg #12 To System Operator ");
  EXPECT_EQ(report.size(), 36u);
  EXPECT_EQ(40 - static_cast<int>(report.size()) / 2, 22);
  EXPECT_EQ(
      PlainRequestLine(48, "Jane Doe", "John Smith", "123/045"),
      "Sender Jane Doe, Receiver John Smith, Net/Node 123/045: Writing Msg #48 To John Smith");
  EXPECT_EQ(
      PlainRequestLine(12, "", "System Operator", " 12/34"),
      "Sender , Receiver System Operator, Net/Node  12/34: Writing Msg #12 To System Operator");
}

}  // namespace
}  // namespace telvo
