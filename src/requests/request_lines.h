// The request lines on the run screen: the sender, receiver and address under their headings
// (rows 13 to 17), then the report of the message written. Without a screen each shows as one
// plain line:
//   "Sender                 Receiver             Net/Node"
//   "Jane Doe               John Smith           123/045"
//   "Writing Msg #48 To John Smith"
// The first two keep the screen's columns from column 14 on, so the names stand under their
// headings; trailing blanks are dropped, and the report loses its framing blanks.
#pragma once

#include <string>

namespace telvo {

void ShowRequestLines(const std::string& sender, const std::string& receiver,
                      const std::string& address);
void ShowReport(int messageNumber, const std::string& receiver);

// " Writing Msg #48 To John Smith ", as row 17 shows it.
std::string ReportLine(int messageNumber, const std::string& receiver);

// The plain lines of ShowRequestLines: the headings and the names.
std::string PlainHeadingLine();
std::string PlainNamesLine(const std::string& sender, const std::string& receiver,
                           const std::string& address);

}  // namespace telvo
