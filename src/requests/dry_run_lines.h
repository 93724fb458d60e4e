// What a dry run shows of one request on standard output, as plain UTF-8 (code page 437 converted,
// control characters as their glyphs), in place of writing it:
//   Sender Mara Quill, Receiver Ben Okafor, Net/Node 123/045: Would write Msg #48 To Ben Okafor
//     Message number: 48
//     Message file: /srv/dosc/GT/MAIN/GTMSGS/00005.MES (appended at byte 4711)
//     Start of message: ↑SOM7
//     Control file: /srv/dosc/GT/MAIN/MESSAGE.CTL (record 48 appended)
//     Sender: Mara Quill
//     ... Receiver, Subject, Date, Time, Weekday ("2 (Monday)"), Net, Node
//     Text:
//     | ↑SOM7            (every line of the text, "  |" alone for an empty one)
//     End of text: 24 lines, 1234 bytes
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/files/record_file.h"
#include "requests/message_sink.h"

namespace telvo {

// One message as a dry run would add it.
struct DryRunMessage {
  std::string sender;  // as the request line shows them
  std::string receiver;
  std::string address;
  Record record{};          // the record the control file would get
  std::string controlPath;  // Linux paths
  long recordIndex = 0;     // the record's place in the control file, from 1
  std::string messagePath;
  bool createsFile = false;  // the message file would be created
  off_t appendAt = 0;        // where the text would begin in it
  // What the real run would mend first (RepairReport, FinishReport), one line each; or nothing.
  std::vector<std::string> repairs;
  std::string startOfMessage;
};

// Prints everything of the message before its text, ending with "  Text:".
void ShowDryRunMessage(const DryRunMessage& message);

// Prints the end of the text the sink has shown: "  End of text: 24 lines, 1234 bytes".
void ShowDryRunTextEnd(MessageSink& sink);

}  // namespace telvo
