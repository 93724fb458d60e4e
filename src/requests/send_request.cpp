// One GL request: the look-ups, the request lines on the screen, and its text opened; the
// message waits for the run's commit (enter_messages.cpp).
#include "requests/send_request.h"

#include <cerrno>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/dos_path.h"
#include "platform/files/file_probe.h"
#include "platform/files/text_file.h"
#include "platform/process/run_error.h"
#include "platform/process/signals.h"
#include "requests/address_advice.h"
#include "requests/host_lookups.h"
#include "requests/message_area_advice.h"
#include "requests/message_base.h"
#include "requests/message_date.h"
#include "requests/request_lines.h"
#include "requests/request_texts.h"
#include "util/text_rules.h"

namespace telvo {
namespace {

// What can fail before the first byte is written is tried first.
void CheckMessageArea(RequestWriter& writer, const RunContext& run, const std::string& messageDir) {
  if (messageDir.empty()) RaiseNoMessageArea(run.hostDir + kMessageAreasName);
  // Once a run: should GTMSGS go later, the message file's opening says so.
  if (writer.messageAreaChecked == messageDir) return;
  if (!DirectoryExists(messageDir + "\\GTMSGS")) {
    const std::string messages = ResolveDosPath(messageDir + "\\GTMSGS");
    if (KindOfName(messages) == NameKind::kLoop) RaiseErrno(ELOOP, messages);
    RaiseRunError("Path not found", messages, kExitNoInput);
  }
  writer.messageAreaChecked = messageDir;
}

// The sysop's own request text, telvo.msg in the own directory, opened as source when it is
// there: the one open both tells whether it is there and reads it. Only a name that names nothing
// gives the built-in text; a telvo.msg that is there but cannot be opened (a broken symbolic link,
// no permission, an I/O error) raises its error as an input there but not readable (66).
bool OpenOwnText(const RunContext& run, std::optional<LineReader>& source) {
  const std::string dosPath = run.ownDir + "\\telvo.msg";
  try {
    source.emplace(dosPath, kRequestTextLimit);
    return true;
  } catch (RunError& error) {
    if (StopSignalNumber() != 0) throw;
    if (!NameExists(dosPath)) return false;  // then the built-in text goes
    error.status = kExitNoInput;
    throw;
  }
}

// A read of the sysop's telvo.msg that failed after it was opened is an input there but not
// readable (66) too; every other error keeps its status.
void AsUnreadableOwnText(RunError& error, const std::optional<LineReader>& source, bool own) {
  if (own && source && error.path == source->path() && error.status == kExitIoErr) {
    error.status = kExitNoInput;
  }
}

// The request-text file picked for this target, opened as source.
void OpenPickedText(const RunContext& run, const std::string& requestText,
                    std::optional<LineReader>& source) {
  if (requestText.empty()) {
    RaiseRunError(
        "File not found",
        "(an empty name picked from " + ResolveDosPath(run.ownDir + "\\" + run.textFile) + ")",
        kExitNoInput);
  }
  source.emplace(requestText, kRequestTextLimit);
}

}  // namespace

void SendRequest(RequestWriter& writer, RunContext& run, const TargetAddress& target,
                 const std::string& requestText) {
  const std::string& key = target.key;
  ++run.hostFiles.request;  // each host file's stamp is asked again, once
  MessageFields fields;
  fields.receiver = ReceiverName(run.hostFiles, run.hostDir, key);
  fields.address = target.words;
  fields.net = target.net;
  fields.node = target.node;
  std::string messageDir;
  FindMessageArea(run.hostFiles, run.hostDir, messageDir);
  run.ownAddress = ScheduleAddressThreeChars(run.hostFiles, run.hostDir);
  ReadOwnBoardAsListed(run.hostFiles, run.hostDir, run.ownAddress, run.boardName, run.sysopName);

  // One reading of the clock gives the record's date, time and weekday.
  const LocalTime now = CurrentLocalTime();
  MessageDate(now, fields.date, fields.weekday);
  fields.time = RecordTime(TimeText(now));
  fields.year = now.year;
  if (fields.receiver.empty()) fields.receiver = "System Operator";
  fields.sender = TrimBlanks(run.sysopName);
  fields.subject = "GL Request - by TELVO v" + run.versionText;
  fields.flag = std::string(1, '\x01');
  std::vector<std::string> notices = LookUpNotices(run, key, fields);

  ShowRequestLines(fields.sender, fields.receiver, target.words);

  // The messages waiting go into their own area first.
  if (!writer.pending.empty() && messageDir != writer.messageDir) FinishRun(writer, run);
  writer.messageDir = messageDir;
  // The request text is opened before the base is locked: the picked file, telvo.msg, or nothing
  // for the built-in text.
  const bool picked = PicksTexts(run.mode);
  PreparedRequest& request = writer.pending.emplace_back();
  try {
    request.ownText = !picked && OpenOwnText(run, request.source);
    CheckMessageArea(writer, run, messageDir);
    if (picked) OpenPickedText(run, requestText, request.source);
    // A FIFO or the like is read to its end now, so that it cannot hold the lock.
    if (request.source) {
      try {
        request.source->SpoolIfStream();
      } catch (RunError& error) {
        AsUnreadableOwnText(error, request.source, request.ownText);
        throw;
      }
    }
  } catch (...) {
    writer.pending.pop_back();
    throw;
  }
  request.fields = std::move(fields);
  request.shownAddress = target.words;
  request.notices = std::move(notices);
}

}  // namespace telvo
