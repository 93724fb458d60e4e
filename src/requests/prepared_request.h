// A request made and waiting for its message to be entered: its record's fields, its text's
// source and its notices; and what is done with it once the message goes in.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/files/text_file.h"
#include "platform/process/run_error.h"
#include "requests/message_base.h"
#include "requests/message_sink.h"
#include "requests/run_context.h"

namespace telvo {

// One request made and not yet entered: its record's fields and its text's source, opened (and
// read to its end when it is a stream) before the base is locked.
struct PreparedRequest {
  MessageFields fields;
  std::string shownAddress;  // the target as the request line shows it
  // The picked text or telvo.msg; nothing for the built-in text.
  std::optional<LineReader> source;
  bool ownText = false;  // source is the sysop's telvo.msg
  // The notices of its look-ups, given after its line (each once a run).
  std::vector<std::string> notices;
};

// A read of the sysop's telvo.msg that failed after it was opened is an input there but not
// readable (66): error's status becomes 66 when it is the I/O error of request's own text. Every
// other error keeps its status.
void AsUnreadableOwnText(RunError& error, const PreparedRequest& request);

// Writes the request's text to out, opening with startOfMessage: its source copied (a picked file
// or telvo.msg), or the built-in text (run.boardName, the receiver's greeting name) when there is
// none; both end with the tagline of run.versionText and the record's year. A copied text that
// reads as UTF-8 with characters beyond ASCII gets the notice that says so, among the request's.
// Raises the RunError of a failed read or write.
void WriteRequestText(const RunContext& run, PreparedRequest& request,
                      const std::string& startOfMessage, MessageSink& out);

// Gives each of the request's notices that given does not hold yet (ReportRequestNotice), and
// adds it to given: each notice once a run.
void GiveRequestNotices(const PreparedRequest& request, std::set<std::string>& given);

}  // namespace telvo
