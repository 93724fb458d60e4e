// The request lines on the run screen and their plain form for the run without a screen.
#include "requests/request_lines.h"

#include <algorithm>

#include "platform/transcript.h"
#include "requests/host_lookups.h"
#include "screen/direct_video.h"
#include "util/text_rules.h"

namespace telvo {
namespace {

constexpr int kBand = 0x71;     // blue on light grey
constexpr int kHeading = 0x1F;  // bright white on blue
constexpr int kRequest = 0x4F;  // bright white on red
constexpr int kFirstColumn = 13;

std::string BlankBand() { return std::string(54, ' '); }

std::string HeadingText() {
  return " Sender" + std::string(17, ' ') + "Receiver" + std::string(13, ' ') + "Net/Node ";
}

// Screen columns 14 to 80 as writes leave them (a later write covers an earlier one; nothing
// goes past column 80), without trailing blanks.
struct PlainRow {
  std::string cells = std::string(80 - kFirstColumn, ' ');
  void Put(int column, const std::string& text) {
    const auto from = static_cast<std::size_t>(column - kFirstColumn - 1);
    if (from >= cells.size()) return;
    const std::size_t count = std::min(text.size(), cells.size() - from);
    cells.replace(from, count, text.substr(0, count));
  }
  std::string Text() const {
    const std::size_t last = cells.find_last_not_of(' ');
    return last == std::string::npos ? std::string() : cells.substr(0, last + 1);
  }
};

}  // namespace

std::string PlainHeadingLine() { return TrimBlanks(HeadingText()); }

std::string PlainNamesLine(const std::string& sender, const std::string& receiver,
                           const std::string& address) {
  PlainRow row;
  row.Put(14, sender);
  row.Put(37, receiver);
  row.Put(58, address);
  return row.Text();
}

std::string ReportLine(int messageNumber, const std::string& receiver) {
  return " Writing Msg #" + std::to_string(messageNumber) + " To " + receiver + " ";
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
  VPRINT(17, kFirstColumn, BlankBand(), kRequest);
  TranscriptLine(PlainHeadingLine());
  TranscriptLine(PlainNamesLine(sender, receiver, address));
}

void ShowReport(int messageNumber, const std::string& receiver) {
  const std::string report = ReportLine(messageNumber, receiver);
  VPRINT(17, 40 - static_cast<int>(report.size()) / 2, report, kRequest);
  TranscriptLine(TrimBlanks(report));
}

}  // namespace telvo
