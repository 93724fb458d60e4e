// One GL request: the look-ups, the request lines on the screen, the message-base record and the
// message text, entered as one whole message under the message base's lock.
#include "requests/send_request.h"

#include "platform/dos_path.h"
#include "platform/file_probe.h"
#include "platform/record_file.h"
#include "platform/run_error.h"
#include "platform/stop_signal.h"
#include "requests/host_lookups.h"
#include "requests/message_base.h"
#include "requests/request_lines.h"
#include "requests/request_texts.h"
#include "util/dos_helpers.h"
#include "util/text_rules.h"

namespace telvo {
namespace {

// What can fail before the first byte is written is tried first.
void CheckMessageArea(const RunContext& run, const std::string& messageDir,
                      const std::string& requestText, bool picked) {
  if (messageDir.empty()) {
    RaiseRunError("No message area found", ResolveDosPath(run.hostDir + "\\GTMDIR.BBS"),
                  kExitNoInput);
  }
  if (!DirectoryExists(messageDir + "\\GTMSGS")) {
    RaiseRunError("Path not found", ResolveDosPath(messageDir + "\\GTMSGS"), kExitNoInput);
  }
  if (picked && !CanOpenForReading(requestText)) {
    if (requestText.empty()) {
      RaiseRunError(
          "File not found",
          "(an empty name picked from " + ResolveDosPath(run.ownDir + "\\" + run.textFile) + ")",
          kExitNoInput);
    }
    RaiseMissing(ResolveDosPath(requestText));
  }
}

}  // namespace

void SendRequest(RunContext& run, std::string& messageDir, const std::string& targetAddress,
                 const std::string& requestText) {
  const std::string key = TrimBlanks(targetAddress);
  std::string receiver = ReceiverName(run.hostDir, key);
  FindMessageArea(run.hostDir, messageDir);
  run.ownAddress = ScheduleAddress(run.hostDir);
  ReadOwnBoard(run);

  std::string recordDate;
  std::string weekday;
  MessageDate(recordDate, weekday);
  if (receiver.empty()) receiver = "System Operator";
  const std::string sender = TrimBlanks(run.sysopName);
  const std::string subject = "GL Request - by TELVO v" + run.versionText;
  const std::string flag(1, '\x01');

  ShowRequestLines(sender, receiver, targetAddress);

  const bool picked = run.textMode == 1 || (!requestText.empty() && run.listMode == 1);
  const bool own = !picked && FILEEXISTS(run.ownDir + "\\telvo.msg") == -1;
  CheckMessageArea(run, messageDir, requestText, picked);

  // The lock is held from reading the last record until the text is complete, so that two runs
  // neither take the same number nor mix their texts.
  RecordFile control(messageDir + "\\MESSAGE.CTL");
  if (!control.LockExclusive(messageBaseSettings.lockWaitMs)) {
    if (const int signal = StopSignalNumber(); signal != 0) {
      RaiseRunError("Stopped by signal " + std::to_string(signal), control.path(), 128 + signal);
    }
    RaiseRunError("Message base locked by another run", control.path(), kExitTempFail);
  }
  const off_t lengthBefore = control.Length();
  try {
    std::string messageFileName;
    std::string startOfMessage;
    std::string greetingName;
    AddMessageRecord(run, receiver, control, sender, subject, recordDate, targetAddress, weekday,
                     flag, messageFileName, startOfMessage, greetingName);
    if (picked) {
      WritePickedText(requestText, messageDir, messageFileName, startOfMessage, greetingName,
                      run.versionText);
    } else if (own) {
      WriteOwnText(run, messageDir, messageFileName, startOfMessage, greetingName, run.versionText);
    } else {
      WriteStandardText(run, messageDir, messageFileName, startOfMessage, greetingName,
                        run.versionText);
    }
  } catch (...) {
    control.Truncate(lengthBefore);
    control.RemoveIfCreatedEmpty();
    throw;
  }
  ShowReport(run.messageNumber, sender, receiver, targetAddress);
}

}  // namespace telvo
