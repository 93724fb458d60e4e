// The request lines on the run screen and their plain form for the run without a screen.
#include "requests/request_lines.h"

#include "platform/terminal/transcript.h"
#include "requests/host_lookups.h"
#include "screen/direct_video.h"
#include "util/text_rules.h"

namespace telvo {
namespace {

constexpr int kBand = 0x71;     // blue on light grey
constexpr int kHeading = 0x1F;  // bright white on blue
constexpr int kRequest = 0x4F;  // bright white on red
constexpr int kFirstColumn = 13;

// 54 columns from kFirstColumn cover columns 13 to 66, the same width as HeadingText.
std::string BlankBand() { return std::string(54, ' '); }

// The gaps put each heading over its value in ShowRequestLines: 13 + 1 = 14 for the sender, 13 + 7
// + 17 = 37 for the receiver, 37 + 8 + 13 = 58 for the address.
std::string HeadingText() {
  return " Sender" + std::string(17, ' ') + "Receiver" + std::string(13, ' ') + "Net/Node ";
}

// The address as a plain line shows it: a byte-order mark before it (from a list file saved by an
// editor that writes UTF-8 with one) shown as one, as a notice shows it.
std::string ShownAddress(const std::string& address) {
  const std::string mark = "\xEF\xBB\xBF";
  return address.starts_with(mark) ? "<U+FEFF>" + address.substr(mark.size()) : address;
}

}  // namespace

std::string PlainRequestLine(int messageNumber, const std::string& sender,
                             const std::string& receiver, const std::string& address,
                             const std::string& verb) {
  return "Sender " + sender + ", Receiver " + receiver + ", Net/Node " + ShownAddress(address) +
         ": " + TrimBlanks(ReportLine(messageNumber, receiver, verb));
}

std::string ReportLine(int messageNumber, const std::string& receiver, const std::string& verb) {
  return " " + verb + " Msg #" + std::to_string(messageNumber) + " To " + receiver + " ";
}

void ShowRequestLines(const std::string& sender, const std::string& receiver,
                      const std::string& address) {
  VPRINT(13, kFirstColumn, BlankBand(), kBand);
  VPRINT(13, kFirstColumn, HeadingText(), kHeading);
  VPRINT(15, kFirstColumn, BlankBand(), kBand);
  VPRINT(15, kFirstColumn, BlankBand(), kRequest);
  VPRINT(15, kFirstColumn, " " + sender, kRequest);
  VPRINT(15, 37, receiver, kRequest);
  VPRINT(15, 58, address, kRequest);
  // Clears the report that an earlier request left on this row.
  VPRINT(17, kFirstColumn, BlankBand(), kRequest);
}

void ShowReport(int messageNumber, const std::string& sender, const std::string& receiver,
                const std::string& address) {
  const std::string report = ReportLine(messageNumber, receiver);
  VPRINT(17, kFirstColumn, BlankBand(), kRequest);  // a longer roll-back notice may stand there
  // The 31 characters of " Writing Msg #48 To John Smith " start at column 40 - 15 = 25; a report
  // of 54 starts at 13 and just fills the band.
  VPRINT(17, 40 - static_cast<int>(report.size()) / 2, report, kRequest);
  TranscriptLine(PlainRequestLine(messageNumber, sender, receiver, address));
}

namespace {

std::string RepairWords(int messageNumber, const std::string& messageFileName) {
  return "Cut back unfinished Msg #" + std::to_string(messageNumber) + " in " + messageFileName;
}

}  // namespace

void ShowRepair(int messageNumber, const std::string& messageFileName, bool finished) {
  const std::string notice =
      " " +
      (finished ? "Finished Msg #" + std::to_string(messageNumber) + " in " + messageFileName
                : RepairWords(messageNumber, messageFileName)) +
      " ";
  VPRINT(17, kFirstColumn, BlankBand(), kRequest);
  VPRINT(17, CentredColumn(notice, 40), notice, kRequest);
}

namespace {

// "482 bytes", or "482 bytes and its record", left by the dead run.
std::string LeftOver(long long bytes, bool record) {
  // The count is 0 when none of the text had reached the message file.
  return std::to_string(bytes) + " bytes" + (record ? " and its record" : "");
}

}  // namespace

void TranscriptRepair(int messageNumber, const std::string& messageFileName, long long bytes,
                      bool record, bool finished) {
  if (finished) {
    TranscriptLine(FinishReport(messageNumber));
    return;
  }
  TranscriptLine(RepairWords(messageNumber, messageFileName) + " (" + LeftOver(bytes, record) +
                 " left by a run that ended before its message was whole)");
}

std::string FinishReport(int messageNumber, bool dryRun) {
  return std::string(dryRun ? "Would finish" : "Finished") + " Msg #" +
         std::to_string(messageNumber) + " left by a run that ended before its report";
}

// The offset is where the unfinished text began: a file of 9482 bytes cut back to 9000 gives "482
// bytes from offset 9000". A dry run changes only the opening words, so both kinds of run report
// the same figures.
std::string RepairReport(int messageNumber, long long bytes, long long at, bool record,
                         bool dryRun) {
  return std::string(dryRun ? "Would cut back" : "Cut back") + " an unfinished message #" +
         std::to_string(messageNumber) + " (" + LeftOver(bytes, record) + " from offset " +
         std::to_string(at) + ", left by a run that ended before its message was whole)";
}

}  // namespace telvo
