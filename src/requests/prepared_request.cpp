// The text and notices of a request made, once its message goes in.
#include "requests/prepared_request.h"

#include "platform/terminal/notice.h"
#include "requests/request_texts.h"
#include "util/text_rules.h"

namespace telvo {
namespace {

// The notice of a request text that reads as UTF-8: the host shows code page 437.
std::string Utf8TextNotice(const std::string& path) {
  return "request text " + path +
         " reads as UTF-8, but the host shows code page 437; convert it: iconv -f UTF-8 -t "
         "CP437 " +
         ShellWord(path) + " > " + ShellWord(path + ".cp437");
}

}  // namespace

void AsUnreadableOwnText(RunError& error, const PreparedRequest& request) {
  if (request.ownText && request.source && error.path == request.source->path() &&
      error.status == kExitIoErr) {
    error.status = kExitNoInput;
  }
}

void WriteRequestText(const RunContext& run, PreparedRequest& request,
                      const std::string& startOfMessage, MessageSink& out) {
  const MessageFields& fields = request.fields;
  if (!request.source) {
    WriteStandardText(run.boardName, out, startOfMessage, GreetingName(fields.receiver),
                      run.versionText, fields.year);
    return;
  }
  if (WriteCopiedText(*request.source, out, startOfMessage, run.versionText, fields.year)) {
    request.notices.push_back(Utf8TextNotice(request.source->path()));
  }
}

void GiveRequestNotices(const PreparedRequest& request, std::set<std::string>& given) {
  for (const std::string& words : request.notices) {
    if (given.insert(words).second) ReportRequestNotice(words);
  }
}

}  // namespace telvo
