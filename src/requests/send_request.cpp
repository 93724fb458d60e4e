// One GL request: the look-ups, the request lines on the screen, and the message entered as one
// whole under the message base's lock: repair, text, sync, record, sync.
#include "requests/send_request.h"

#include <optional>

#include "platform/dos_path.h"
#include "platform/file_probe.h"
#include "platform/record_file.h"
#include "platform/run_error.h"
#include "platform/signals.h"
#include "platform/text_file.h"
#include "requests/dry_run_lines.h"
#include "requests/host_lookups.h"
#include "requests/message_base.h"
#include "requests/message_repair.h"
#include "requests/message_sink.h"
#include "requests/request_lines.h"
#include "requests/request_texts.h"
#include "util/dos_helpers.h"
#include "util/text_rules.h"

namespace telvo {
namespace {

// What the record holds besides its number, and what the text writers need.
struct Header {
  std::string receiver;
  std::string sender;
  std::string subject;
  std::string date;
  std::string time;
  std::string weekday;
  std::string flag;
  int year = 0;
};

// What can fail before the first byte is written is tried first.
void CheckMessageArea(const RunContext& run, const std::string& messageDir) {
  if (messageDir.empty()) {
    RaiseRunError("No message area found", ResolveDosPath(run.hostDir + kMessageAreasName),
                  kExitNoInput);
  }
  if (!DirectoryExists(messageDir + "\\GTMSGS")) {
    RaiseRunError("Path not found", ResolveDosPath(messageDir + "\\GTMSGS"), kExitNoInput);
  }
}

// The request text to copy, opened before the base is locked: the picked file or telvo.msg;
// nothing for the built-in text.
void OpenRequestText(const RunContext& run, const std::string& requestText, bool picked, bool own,
                     std::optional<LineReader>& source) {
  if (picked) {
    if (requestText.empty()) {
      RaiseRunError(
          "File not found",
          "(an empty name picked from " + ResolveDosPath(run.ownDir + "\\" + run.textFile) + ")",
          kExitNoInput);
    }
    source.emplace(requestText, kRequestTextLimit);
  } else if (own) {
    source.emplace(run.ownDir + "\\telvo.msg", kRequestTextLimit);
  }
}

void LockOrRaise(RecordFile& control) {
  if (!control.LockExclusive(messageBaseSettings.lockWaitMs)) {
    RaiseIfStopped(control.path());
    RaiseRunError("Message base locked by another run", control.path(), kExitTempFail);
  }
}

// The request's text, by the writer its kind of text takes.
void WriteText(const RunContext& run, const Header& header, std::optional<LineReader>& source,
               bool own, const std::string& startOfMessage, MessageSink& out) {
  if (source && own) {
    WriteOwnText(*source, out, startOfMessage, run.versionText, header.year);
  } else if (source) {
    WritePickedText(*source, out, startOfMessage, run.versionText, header.year);
  } else {
    WriteStandardText(run.boardName, out, startOfMessage, GreetingName(header.receiver),
                      run.versionText, header.year);
  }
}

// Text first, on disk; then the record that makes it visible, on disk. On any failure both files
// are cut back to what they were, and a cut that fails is reported after the error.
void EnterMessage(const RunContext& run, int number, const Header& header,
                  const std::string& address, const std::string& messagePath,
                  std::optional<LineReader>& source, bool own, RecordFile& control) {
  const std::string startOfMessage = StartOfMessageLine(number);
  const off_t controlLength = control.Length();
  TextAppender out(messagePath);
  const auto rollBack = [&](RunError* error) {
    std::optional<RunError> failure;
    if (!control.Truncate(controlLength, failure) && error) AddRollBackFailure(*error, *failure);
    if (!out.RollBack(failure) && error) AddRollBackFailure(*error, *failure);
  };
  try {
    MessageSink sink;
    sink.file = &out;
    WriteText(run, header, source, own, startOfMessage, sink);
    out.Sync();
    AppendMessageRecord(number, header.receiver, control, header.sender, header.subject,
                        header.date, header.time, address, header.weekday, header.flag);
    control.Sync();
    out.Close();
    control.Close();  // releases the lock
  } catch (RunError& error) {
    rollBack(&error);
    throw;
  } catch (...) {
    rollBack(nullptr);
    throw;
  }
}

// A dry run's message: what the real run would find in the base and write, shown instead. The
// lock is held only while the base is read. The messages this dry run showed before count as
// written: this one takes the next number and follows them in their message file.
void ShowDryRunRequest(RunContext& run, int number, const Header& header,
                       const std::string& address, const std::string& messagePath,
                       std::optional<LineReader>& source, bool own, RecordFile& control) {
  DryRunMessage m;
  m.sender = header.sender;
  m.receiver = header.receiver;
  m.address = address;
  m.record = MessageRecord(number, header.receiver, header.sender, header.subject, header.date,
                           header.time, address, header.weekday, header.flag);
  m.controlPath = control.path();
  m.recordIndex = static_cast<long>(control.Length() / kRecordSize) + 1 + run.dryRunMessages;
  m.messagePath = ResolveDosPath(messagePath);
  m.startOfMessage = StartOfMessageLine(number);
  // The part of the file from where an earlier message of this run begins would be replaced by it.
  const bool follows = run.dryRunMessages > 0 && run.dryRunMessageFile == m.messagePath;
  m.repair = FindUnfinishedMessage(messagePath, m.startOfMessage,
                                   follows ? static_cast<off_t>(run.dryRunTextStart) : kWholeFile);
  const AppendPreview preview = PreviewAppend(messagePath);
  control.Close();  // releases the lock before anything is printed

  const off_t end = follows ? static_cast<off_t>(run.dryRunMessageFileEnd) : preview.length;
  m.createsFile = !preview.exists && !follows;
  m.appendAt = m.repair.cut ? m.repair.at : follows ? end : preview.at;
  if (m.repair.cut) m.repair.bytes = end - m.repair.at;
  ShowDryRunMessage(m);
  MessageSink out;
  out.dryRunIdentity = preview.identity;
  WriteText(run, header, source, own, m.startOfMessage, out);
  ShowDryRunTextEnd(out);

  run.messageNumber = number;
  ++run.dryRunMessages;
  run.dryRunMessageFile = m.messagePath;
  run.dryRunTextStart = m.appendAt;
  run.dryRunMessageFileEnd = m.appendAt + out.bytes;
}

}  // namespace

void SendRequest(RunContext& run, std::string& messageDir, const std::string& targetAddress,
                 const std::string& requestText) {
  const std::string key = TrimBlanks(targetAddress);
  Header header;
  header.receiver = ReceiverName(run.hostDir, key);
  FindMessageArea(run.hostDir, messageDir);
  run.ownAddress = ScheduleAddressThreeChars(run.hostDir);
  ReadOwnBoardAsListed(run.hostDir, run.ownAddress, run.boardName, run.sysopName);

  // One reading of the clock gives the record's date, time and weekday.
  const LocalTime now = CurrentLocalTime();
  MessageDate(now, header.date, header.weekday);
  header.time = RecordTime(TimeText(now));
  header.year = now.year;
  if (header.receiver.empty()) header.receiver = "System Operator";
  header.sender = TrimBlanks(run.sysopName);
  header.subject = "GL Request - by TELVO v" + run.versionText;
  header.flag = std::string(1, '\x01');

  ShowRequestLines(header.sender, header.receiver, targetAddress);

  const bool picked = run.textMode == 1 || (!requestText.empty() && run.listMode == 1);
  const bool own = !picked && FILEEXISTS(run.ownDir + "\\telvo.msg") == -1;
  CheckMessageArea(run, messageDir);
  std::optional<LineReader> source;
  OpenRequestText(run, requestText, picked, own, source);

  // The lock is held from reading the last record until the message is whole, so that two runs
  // neither take the same number nor mix their texts. Nothing is printed while it is held.
  int number = 0;
  std::string messageFileName;
  MessageRepair repair;
  {
    RecordFile control(messageDir + "\\MESSAGE.CTL", /*mustExist=*/true);
    LockOrRaise(control);
    number = NextMessageNumber(control, run.dryRun ? run.messageNumber : 0);
    messageFileName = MessageFileName(number);
    const std::string messagePath = MessagePath(messageDir, messageFileName);
    if (run.dryRun) {
      ShowDryRunRequest(run, number, header, targetAddress, messagePath, source, own, control);
      return;
    }
    repair = RepairUnfinishedMessage(messagePath, StartOfMessageLine(number));
    if (repair.cut) ShowRepair(number, messageFileName);
    EnterMessage(run, number, header, targetAddress, messagePath, source, own, control);
  }
  run.messageNumber = number;
  if (repair.cut) {
    run.repairs.push_back({RepairReport(number, repair.bytes, repair.at),
                           ResolveDosPath(MessagePath(messageDir, messageFileName))});
    TranscriptRepair(number, messageFileName, repair.bytes);
  }
  ShowReport(run.messageNumber, header.sender, header.receiver, targetAddress);
}

}  // namespace telvo
