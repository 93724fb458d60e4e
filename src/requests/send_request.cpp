// One GL request: the look-ups, the request lines on the screen, and the message entered as one
// whole under the message base's lock: repair, text, sync, record, sync.
#include "requests/send_request.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/acting_as_owner.h"
#include "platform/files/checked_close.h"
#include "platform/files/dos_path.h"
#include "platform/files/file_probe.h"
#include "platform/files/input_file.h"
#include "platform/files/record_file.h"
#include "platform/files/text_file.h"
#include "platform/files/update_file.h"
#include "platform/process/run_error.h"
#include "platform/process/signals.h"
#include "platform/terminal/notice.h"
#include "requests/address_advice.h"
#include "requests/dry_run_lines.h"
#include "requests/host_lookups.h"
#include "requests/journal_access.h"
#include "requests/message_area_advice.h"
#include "requests/message_base.h"
#include "requests/message_date.h"
#include "requests/message_file.h"
#include "requests/message_journal.h"
#include "requests/message_sink.h"
#include "requests/request_lines.h"
#include "requests/request_texts.h"
#include "util/text_rules.h"

namespace telvo {
namespace {

// What can fail before the first byte is written is tried first.
void CheckMessageArea(RunContext& run, const std::string& messageDir) {
  if (messageDir.empty()) RaiseNoMessageArea(run.hostDir + kMessageAreasName);
  // Once a run: should GTMSGS go later, the message file's opening says so.
  if (run.hostFiles.messageAreaChecked == messageDir) return;
  if (!DirectoryExists(messageDir + "\\GTMSGS")) {
    const std::string messages = ResolveDosPath(messageDir + "\\GTMSGS");
    if (KindOfName(messages) == NameKind::kLoop) RaiseErrno(ELOOP, messages);
    RaiseRunError("Path not found", messages, kExitNoInput);
  }
  run.hostFiles.messageAreaChecked = messageDir;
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

void LockOrRaise(RecordFile& control) {
  if (!control.LockExclusive(messageBaseSettings.lockWaitMs)) {
    RaiseIfStopped(control.path());
    RaiseRunError("Message base locked by another run", control.path(), kExitTempFail);
  }
}

// A MESSAGE.CTL may be put in place of another between the look at its owner and its open.
constexpr int kOwnerLooks = 3;

// Opens and locks the control file at controlDosPath in control, with owner acting as its owner
// when the process is root: the owner is looked up by name, then the file opened and locked is
// checked to belong to that user (the name may have named another file meanwhile), else both are
// let go and looked at again; a file that keeps changing is refused.
void OpenAsItsOwner(const std::string& controlDosPath, std::optional<ActingAsOwner>& owner,
                    std::optional<RecordFile>& control) {
  for (int look = 1;; ++look) {
    owner.emplace(controlDosPath);
    control.emplace(controlDosPath, /*mustExist=*/true);
    if (!control->regular()) RefuseBase("MESSAGE.CTL is not a regular file", control->path());
    LockOrRaise(*control);
    if (owner->Fits(control->owner())) return;
    const std::string path = control->path();
    control.reset();
    owner.reset();
    if (look == kOwnerLooks) {
      RefuseBase("MESSAGE.CTL changed its owner while it was opened, " +
                     std::to_string(kOwnerLooks) + " times",
                 path);
    }
  }
}

// The request's text: the source copied (a picked file or telvo.msg), or the built-in text when
// there is none. True when a copied text reads as UTF-8 with characters beyond ASCII.
bool WriteText(const RunContext& run, const MessageFields& fields,
               std::optional<LineReader>& source, const std::string& startOfMessage,
               MessageSink& out) {
  if (source) return WriteCopiedText(*source, out, startOfMessage, run.versionText, fields.year);
  WriteStandardText(run.boardName, out, startOfMessage, GreetingName(fields.receiver),
                    run.versionText, fields.year);
  return false;
}

// The notice of a request text that reads as UTF-8: the host shows code page 437.
std::string Utf8TextNotice(const std::string& path) {
  return "request text " + path +
         " reads as UTF-8, but the host shows code page 437; convert it: iconv -f UTF-8 -t "
         "CP437 " +
         ShellWord(path) + " > " + ShellWord(path + ".cp437");
}

// Gives each notice of the request that this run has not given yet, beside the request.
void GiveRequestNotices(RunContext& run, const std::vector<std::string>& notices) {
  for (const std::string& words : notices) {
    if (run.noticesGiven.insert(words).second) ReportRequestNotice(words);
  }
}

// What a run that died before its message was committed left: put back from its journal, or
// finished when the message was whole.
struct LeftMessage {
  JournalPlan plan;
  std::string messagePath;  // Linux path
  off_t textBytes = 0;      // bytes of its text that were in the message file
  bool record = false;      // its record was in MESSAGE.CTL
  bool finished = false;    // the message was whole: it is finished, not put back
};

// Under the lock: a whole journal left by a dead run, checked against the files. A real run puts
// the base back from it, or finishes its message when the files hold the message whole; a dry run
// only tells. A journal the files disagree with refuses the base, changing nothing; a journal that
// was never completely written changed nothing and is ignored. A real run passes journal: the
// journal, when there and not put back, is left open in it for update, for the journal writer.
std::optional<LeftMessage> TakeBackLeftMessage(RecordFile& control, const std::string& messageDir,
                                               std::optional<UpdateFile>* journal) {
  const bool dryRun = journal == nullptr;
  const std::string journalPath = JournalPath(control.path());
  std::optional<UpdateFile> opened =
      UpdateFile::OpenIfThere(journalPath, dryRun ? Access::kRead : Access::kUpdate);
  if (!opened) return std::nullopt;  // normally there is none
  RefuseSameFile({kJournalName, opened->identity()}, {kControlName, control.identity()},
                 journalPath);
  JournalReading left = ReadJournal(*opened);
  if (!left.whole) {
    if (!dryRun) *journal = std::move(opened);
    return std::nullopt;
  }
  LeftMessage message;
  message.plan = std::move(left.plan);
  message.messagePath = ResolveDosPath(MessagePath(messageDir, message.plan.messageFileName));
  const JournalStanding standing =
      JudgeJournal(journalPath, message.plan, control.path(), message.messagePath);
  if (!standing.disagreement.empty()) {
    RaiseRunError(
        "Journal of an unfinished message disagrees with the base: " + standing.disagreement +
            "; nothing was rolled back (telvo --check reports the whole base)",
        journalPath, kExitDataErr);
  }
  message.record = control.lockedLength() > message.plan.controlLength;
  message.finished = standing.messageWhole;
  message.textBytes = std::max<off_t>(0, standing.messageFileLength - message.plan.appendAt);
  if (dryRun) return message;
  if (message.finished) {
    FinishMessage(*opened, message.plan, control, message.messagePath);
    *journal = std::move(opened);  // emptied, for this run's message
  } else {
    opened.reset();
    RollBackMessage(journalPath, message.plan, control, message.messagePath);
  }
  return message;
}

// The words of what was done with a dead run's message, for the closing report (a dry run's say
// what the real run would do).
std::string LeftMessageReport(const LeftMessage& left, bool dryRun) {
  if (left.finished) return FinishReport(left.plan.number, dryRun);
  return RepairReport(left.plan.number, left.textBytes, left.plan.appendAt, left.record, dryRun);
}

// Its plain line, once the lock is released.
void TranscriptLeftMessage(const LeftMessage& left) {
  TranscriptRepair(left.plan.number, left.plan.messageFileName, left.textBytes, left.record,
                   left.finished);
}

// The plan of a message: what it changes, for the journal.
JournalPlan PlanMessage(int number, const Record& record, off_t controlLength,
                        const AppendPoint& point) {
  JournalPlan plan;
  plan.number = number;
  plan.messageFileName = MessageFileName(number);
  plan.controlLength = controlLength;
  plan.record = record;
  plan.createsMessageFile = !point.exists;
  plan.messageLength = point.length;
  plan.appendAt = point.at;
  plan.overwritten = point.overwritten;
  return plan;
}

// What EnterMessage did.
struct EnteredMessage {
  bool readsAsUtf8 = false;  // the copied text reads as UTF-8 with characters beyond ASCII
  // A failure at or after the commit: the message is whole on disk (committed, or left with its
  // journal for the next run to finish), and the run reports it after the message's line.
  std::optional<RunError> afterCommit;
};

// The message, whole or not at all: its plan and text in the journal, on disk; then the text in
// the message file, on disk; then the record, on disk; then the journal emptied on disk, which is
// the commit point. On a failure before the record is on disk the base is put back from the
// journal, and a roll-back that fails is reported after the error (the journal then stays for the
// next run); from then on nothing takes the message back. journalFile is the area's journal as
// TakeBackLeftMessage left it open, if there is one.
EnteredMessage EnterMessage(RunContext& run, int number, off_t controlLength,
                            const MessageFields& fields, const std::string& messageDir,
                            std::optional<LineReader>& source, RecordFile& control,
                            std::optional<UpdateFile> journalFile) {
  const std::string fileName = MessageFileName(number);
  struct stat named {};
  const std::string messagePath = ResolveDosPath(MessagePath(messageDir, fileName), named);
  UpdateFile file = OpenMessageFile(messagePath, named, fileName);
  RefuseSameFile({fileName, file.identity()}, {kControlName, control.identity()}, messagePath);
  // What creating the file would raise is raised before anything is written.
  if (!file.isOpen()) static_cast<void>(ExistsOrCouldBeCreated(messagePath));
  const AppendPoint point =
      FindAppendPoint(file, SlotOf(number), fileName, nullptr, &run.hostFiles.lastMessageFile);
  run.hostFiles.lastMessageFile = {};  // until this message is whole
  const std::string journalPath = JournalPath(control.path());
  // Before the journal is made: should making it fail halfway, the run's end removes what is left.
  run.journalAreas.insert(messageDir + kControlFileName);
  JournalWriter journal(journalPath,
                        PlanMessage(number, MessageRecord(number, fields), controlLength, point),
                        std::move(journalFile), control.mode());
  RefuseSameFile({kJournalName, journal.identity()}, {kControlName, control.identity()},
                 journalPath);
  RefuseSameFile({kJournalName, journal.identity()}, {fileName, point.identity}, journalPath);
  bool journalWhole = false;
  bool fileTouched = point.exists;  // a file it creates counts once it is created
  const auto rollBack = [&](RunError* error) {
    std::optional<RunError> failure = journalWhole ? Attempt([&] {
      RollBackMessage(journalPath, journal.plan(), control, messagePath, fileTouched);
    })
                                                   : Attempt([&] { journal.Discard(); });
    // A journal that was never whole changed nothing: only a failed roll-back is worth a word.
    if (journalWhole && failure && error) AddRollBackFailure(*error, *failure);
  };
  EnteredMessage entered;
  KeptMessageFile left;
  try {
    MessageSink sink;
    sink.file = &journal;
    sink.messageFile = point.identity;
    sink.journal = journal.identity();
    sink.Write(point.lineEndFirst);
    entered.readsAsUtf8 = WriteText(run, fields, source, StartOfMessageLine(number), sink);
    journal.Finish();
    journalWhole = true;
    if (!point.exists) {
      file = UpdateFile(messagePath, Access::kCreate, CreatedWithMode(control.mode()));
      fileTouched = true;
    }
    journal.CopyTextTo(file);
    file.Sync();
    if (!point.exists) SyncDirectory(ParentDirectory(messagePath));
    left = {messagePath, file.identity(), point.at + journal.plan().textLength, SlotOf(number)};
    file.Close();
    AddMessageRecord(number, fields, control, controlLength);
    control.Sync();
  } catch (RunError& error) {
    rollBack(&error);
    throw;
  } catch (...) {
    rollBack(nullptr);
    throw;
  }
  // The record and the text are on disk: the message is whole. A failure from here on is not
  // rolled back; a journal it leaves whole is finished by the next run.
  entered.afterCommit = Attempt([&] {
    journal.Empty();  // the commit point
    control.Close();  // releases the lock
  });
  if (!entered.afterCommit) run.hostFiles.lastMessageFile = left;
  return entered;
}

// A dry run's message: what the real run would find in the base and write, shown instead. The
// lock is held only while the base is read. A roll-back the real run would make first counts as
// made. The messages this dry run showed before count as written: this one takes the next number
// and follows them in their message file. True when the copied text reads as UTF-8 with characters
// beyond ASCII.
bool ShowDryRunRequest(RunContext& run, const MessageFields& fields, const std::string& messageDir,
                       std::optional<LineReader>& source, RecordFile& control) {
  // First, as the real run opens a journal that is there for update before it reads it.
  CheckJournalCanBeWritten(control.path());
  const std::optional<LeftMessage> left = TakeBackLeftMessage(control, messageDir, nullptr);
  const bool rolledBack = left && !left->finished;
  const off_t controlLength = rolledBack ? left->plan.controlLength : control.lockedLength();
  const int number = NextMessageNumber(control, run.messageNumber, controlLength);
  const std::string fileName = MessageFileName(number);
  DryRunMessage m;
  m.sender = fields.sender;
  m.receiver = fields.receiver;
  m.address = fields.address;
  m.record = MessageRecord(number, fields);
  m.controlPath = control.path();
  m.recordIndex = static_cast<long>(controlLength / kRecordSize) + 1 + run.dryRunMessages;
  struct stat named {};
  m.messagePath = ResolveDosPath(MessagePath(messageDir, fileName), named);
  m.startOfMessage = StartOfMessageLine(number);
  if (left && !run.dryRunRollBackShown) {
    m.rollBack = LeftMessageReport(*left, true);
    run.dryRunRollBackShown = true;
  }
  UpdateFile file = OpenMessageFile(m.messagePath, named, fileName);
  RefuseSameFile({fileName, file.identity()}, {kControlName, control.identity()}, m.messagePath);
  if (!file.isOpen()) static_cast<void>(ExistsOrCouldBeCreated(m.messagePath));
  const bool pending = rolledBack && left->plan.messageFileName == fileName;
  const AppendPoint point =
      FindAppendPoint(file, SlotOf(number), fileName, pending ? &left->plan : nullptr);
  const FileIdentity identity = file.identity();
  file = UpdateFile();
  control.Close();  // releases the lock before anything is printed

  // The part of the file from where an earlier message of this run begins would be replaced by it.
  const bool follows = run.dryRunMessages > 0 && run.dryRunMessageFile == m.messagePath;
  m.createsFile = !point.exists && !follows;
  m.appendAt = follows ? static_cast<off_t>(run.dryRunMessageFileEnd) : point.at;
  ShowDryRunMessage(m);
  MessageSink out;
  out.messageFile = identity;
  if (!follows) out.Write(point.lineEndFirst);
  const bool readsAsUtf8 = WriteText(run, fields, source, m.startOfMessage, out);
  ShowDryRunTextEnd(out);

  run.messageNumber = number;
  ++run.dryRunMessages;
  run.dryRunMessageFile = m.messagePath;
  run.dryRunTextStart = m.appendAt;
  run.dryRunMessageFileEnd = m.appendAt + out.bytes;
  return readsAsUtf8;
}

}  // namespace

void SendRequest(RunContext& run, const std::string& targetAddress,
                 const std::string& requestText) {
  const std::string key = TrimBlanks(targetAddress);
  ++run.hostFiles.request;  // each host file's stamp is asked again, once
  MessageFields fields;
  fields.receiver = ReceiverName(run.hostFiles, run.hostDir, key);
  fields.address = targetAddress;
  FindMessageArea(run.hostFiles, run.hostDir, run.messageDir);
  const std::string& messageDir = run.messageDir;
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

  ShowRequestLines(fields.sender, fields.receiver, targetAddress);

  // The request text is opened before the base is locked: the picked file, telvo.msg, or nothing
  // for the built-in text.
  const bool picked = PicksTexts(run.mode);
  std::optional<LineReader> source;
  const bool own = !picked && OpenOwnText(run, source);
  CheckMessageArea(run, messageDir);
  if (picked) OpenPickedText(run, requestText, source);
  // A FIFO or the like is read to its end now, so that it cannot hold the lock.
  if (source) {
    try {
      source->SpoolIfStream();
    } catch (RunError& error) {
      AsUnreadableOwnText(error, source, own);
      throw;
    }
  }

  // The lock is held from reading the last record until the message is whole, so that two runs
  // neither take the same number nor mix their texts. Nothing is printed while it is held. Run as
  // root on a base of another user's, the base's work is done as that user.
  std::optional<ActingAsOwner> owner;
  std::optional<RecordFile> control;
  OpenAsItsOwner(messageDir + kControlFileName, owner, control);
  if (run.dryRun) {
    bool readsAsUtf8 = false;
    try {
      readsAsUtf8 = ShowDryRunRequest(run, fields, messageDir, source, *control);
    } catch (RunError& error) {
      AsUnreadableOwnText(error, source, own);
      throw;
    }
    owner->End();
    if (readsAsUtf8) notices.push_back(Utf8TextNotice(source->path()));
    GiveRequestNotices(run, notices);
    return;
  }
  std::optional<UpdateFile> journal;
  const std::optional<LeftMessage> left = TakeBackLeftMessage(*control, messageDir, &journal);
  if (left) {
    ShowRepair(left->plan.number, left->plan.messageFileName, left->finished);
    // Said at the run's end whatever follows, an error included.
    run.repairs.push_back({LeftMessageReport(*left, false), left->messagePath});
  }
  EnteredMessage entered;
  int number = 0;
  try {
    // Asked once a message: when the lock was taken, or as the roll-back left it.
    const off_t controlLength =
        left && !left->finished ? left->plan.controlLength : control->lockedLength();
    number = NextMessageNumber(*control, 0, controlLength);
    // Its error names the directory; a journal there is open already.
    if (!journal) CheckJournalCanBeWritten(control->path());
    entered = EnterMessage(run, number, controlLength, fields, messageDir, source, *control,
                           std::move(journal));
  } catch (RunError& error) {
    control.reset();  // releases the lock before anything is printed
    if (left) TranscriptLeftMessage(*left);
    AsUnreadableOwnText(error, source, own);
    throw;
  }
  control.reset();  // the lock, should a close after the commit have failed
  owner->End();
  if (left) TranscriptLeftMessage(*left);
  if (entered.readsAsUtf8) notices.push_back(Utf8TextNotice(source->path()));
  run.messageNumber = number;
  ShowReport(run.messageNumber, fields.sender, fields.receiver, targetAddress);
  GiveRequestNotices(run, notices);
  if (entered.afterCommit) throw *entered.afterCommit;
}

void RemoveRunJournals(RunContext& run) {
  for (const std::string& controlDosPath : run.journalAreas) {
    try {
      const ActingAsOwner owner(controlDosPath);
      RecordFile control(controlDosPath, /*mustExist=*/true);
      if (!control.regular() || !control.LockExclusive(0) || !owner.Fits(control.owner())) {
        continue;
      }
      RemoveEmptiedJournal(JournalPath(control.path()), control.identity());
      control.Close();
    } catch (const RunError&) {
      // The emptied journal stays: it says nothing.
    }
  }
  run.journalAreas.clear();
}

}  // namespace telvo
