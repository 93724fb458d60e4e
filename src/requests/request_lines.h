// The request lines on the run screen: the sender, receiver and address under their headings
// (rows 13 to 17), then the report of the message written. Without a screen a request shows as
// one plain line once its message is whole:
//   "Sender Jane Doe, Receiver John Smith, Net/Node 123/045: Writing Msg #48 To John Smith"
#pragma once

#include <string>

namespace telvo {

// Rows 13 to 17 before the message is entered: the heading band, the sender from column 14, the
// receiver from column 37 and the address from column 58 in white on red, and a blank row 17.
void ShowRequestLines(const std::string& sender, const std::string& receiver,
                      const std::string& address);
// The report of the message written on row 17 (ReportLine, centred), and the request's plain
// line (PlainRequestLine) when there is no screen.
void ShowReport(int messageNumber, const std::string& sender, const std::string& receiver,
                const std::string& address);

// " Writing Msg #48 To John Smith ", as row 17 shows it; a dry run's verb is "Would write".
std::string ReportLine(int messageNumber, const std::string& receiver,
                       const std::string& verb = "Writing");

// The plain line of a request whose message is written (or, with the verb "Would write", of a
// dry run's request); a byte-order mark before the address shows as "<U+FEFF>", as in a notice.
std::string PlainRequestLine(int messageNumber, const std::string& sender,
                             const std::string& receiver, const std::string& address,
                             const std::string& verb = "Writing");

// On the report row (17), while the message is entered: the roll-back of a message that a dead
// run left unfinished, " Cut back unfinished Msg #48 in 00005.MES ", or, finished, the message
// it left whole without its commit, " Finished Msg #48 in 00005.MES ".
void ShowRepair(int messageNumber, const std::string& messageFileName, bool finished = false);

// The plain line of that roll-back, printed when there is no screen: the bytes of its text that
// were in the message file, and whether its record was in MESSAGE.CTL; finished, FinishReport.
void TranscriptRepair(int messageNumber, const std::string& messageFileName, long long bytes,
                      bool record, bool finished = false);

// "Finished Msg #48 left by a run that ended before its report": the words of a message that a
// dead run left whole without its commit, finished; a dry run's "Would finish Msg #48 ...".
std::string FinishReport(int messageNumber, bool dryRun = false);

// The words of that roll-back for the closing report on standard error, which adds the path: the
// bytes of its text from offset at, and whether its record was there. A dry run, which changes
// nothing, says what the real run would do: "Would cut back an unfinished ...".
std::string RepairReport(int messageNumber, long long bytes, long long at, bool record,
                         bool dryRun = false);

}  // namespace telvo
