// The run's messages entered into the message base together, under one lock and one commit:
// repair of what a dead run left, then the journal of every message, then the texts, then the
// records, each put on disk once, then the commit; and in a dry run, the same reading of the base
// with what would be written shown instead.
#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/checked_close.h"
#include "platform/files/dos_path.h"
#include "platform/files/file_probe.h"
#include "platform/files/input_file.h"
#include "platform/files/record_file.h"
#include "platform/files/text_file.h"
#include "platform/files/update_file.h"
#include "platform/process/acting_as_owner.h"
#include "platform/process/notice.h"
#include "platform/process/run_error.h"
#include "platform/process/signals.h"
#include "requests/dry_run_lines.h"
#include "requests/journal_access.h"
#include "requests/message_base.h"
#include "requests/message_file.h"
#include "requests/message_journal.h"
#include "requests/message_sink.h"
#include "requests/request_lines.h"
#include "requests/request_texts.h"
#include "requests/send_request.h"
#include "util/text_rules.h"

namespace telvo {
namespace {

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

// A read of the sysop's telvo.msg that failed after it was opened is an input there but not
// readable (66); every other error keeps its status.
void AsUnreadableOwnText(RunError& error, const PreparedRequest& request) {
  if (request.ownText && request.source && error.path == request.source->path() &&
      error.status == kExitIoErr) {
    error.status = kExitNoInput;
  }
}

// The request's text: the source copied (a picked file or telvo.msg), or the built-in text when
// there is none. True when a copied text reads as UTF-8 with characters beyond ASCII.
bool WriteText(const RunContext& run, PreparedRequest& request, const std::string& startOfMessage,
               MessageSink& out) {
  const MessageFields& fields = request.fields;
  if (request.source) {
    return WriteCopiedText(*request.source, out, startOfMessage, run.versionText, fields.year);
  }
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
void GiveRequestNotices(RequestWriter& writer, const std::vector<std::string>& notices) {
  for (const std::string& words : notices) {
    if (writer.noticesGiven.insert(words).second) ReportRequestNotice(words);
  }
}

// One message of a dead run's journal, and what is done with it.
struct LeftMessage {
  const JournalPlan* plan = nullptr;
  std::string messagePath;  // Linux path
  off_t textBytes = 0;      // bytes of its text that were in the message file
  bool record = false;      // its record was in MESSAGE.CTL
  bool finished = false;    // the message was whole: it is finished, not put back
};

// What a run that died before its commit left: its journal, and each message's fate.
struct LeftJournal {
  JournalReading reading;
  MessagePaths paths;
  int kept = 0;  // the whole messages at its start, finished
  // The messages to report: the finished ones, and of the others those that left something in
  // the files (the first at least, so that a roll-back is always said).
  std::vector<LeftMessage> messages;
};

// Under the lock: a whole journal left by a dead run, checked against the files. A real run keeps
// the whole messages at its start and puts the rest back (SettleJournal); a dry run only tells. A
// journal the files disagree with refuses the base, changing nothing; a journal that was never
// completely written changed nothing and is ignored. A real run passes journal: the journal, when
// there, is left open in it for update, for the journal writer.
std::optional<LeftJournal> TakeBackLeftMessages(RecordFile& control, const std::string& messageDir,
                                                std::optional<UpdateFile>* journal) {
  const bool dryRun = journal == nullptr;
  const std::string journalPath = JournalPath(control.path());
  std::optional<UpdateFile> opened =
      UpdateFile::OpenIfThere(journalPath, dryRun ? Access::kRead : Access::kUpdate);
  if (!opened) return std::nullopt;  // normally there is none
  RefuseSameFile({kJournalName, opened->identity()}, {kControlName, control.identity()},
                 journalPath);
  LeftJournal left;
  left.reading = ReadJournal(*opened);
  if (!left.reading.whole) {
    if (!dryRun) *journal = std::move(opened);
    return std::nullopt;
  }
  const JournalPlans& plans = left.reading.plans;
  for (const JournalPlan& plan : plans) {
    left.paths.push_back(ResolveDosPath(MessagePath(messageDir, plan.messageFileName)));
  }
  const JournalStanding standing =
      JudgeJournal(journalPath, left.reading, control.path(), left.paths);
  if (!standing.disagreement.empty()) {
    RaiseRunError(
        "Journal of an unfinished message disagrees with the base: " + standing.disagreement +
            "; nothing was rolled back (telvo --check reports the whole base)",
        journalPath, kExitDataErr);
  }
  left.kept = standing.wholeMessages;
  for (std::size_t i = 0; i < plans.size(); ++i) {
    const MessageStanding& m = standing.messages[i];
    const bool finished = static_cast<int>(i) < left.kept;
    const bool firstPutBack = static_cast<int>(i) == left.kept;
    if (finished || firstPutBack || m.textBytes > 0 || m.record) {
      left.messages.push_back({&plans[i], left.paths[i], m.textBytes, m.record, finished});
    }
  }
  if (dryRun) return left;
  SettleJournal(*opened, plans, left.kept, control, left.paths);
  *journal = std::move(opened);  // emptied, for this run's messages
  return left;
}

// The words of what was done with a dead run's message, for the closing report (a dry run's say
// what the real run would do).
std::string LeftMessageReport(const LeftMessage& left, bool dryRun) {
  if (left.finished) return FinishReport(left.plan->number, dryRun);
  return RepairReport(left.plan->number, left.textBytes, left.plan->appendAt, left.record, dryRun);
}

// Its plain line, once the lock is released.
void TranscriptLeftMessage(const LeftMessage& left) {
  TranscriptRepair(left.plan->number, left.plan->messageFileName, left.textBytes, left.record,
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

// The number of the message after number, checked as NextMessageNumber checks the base's.
int FollowingNumber(int number, const std::string& controlPath) {
  if (number >= kLastMessageNumber) {
    RaiseRunError("Message base full: message number 32767 reached", controlPath, kExitDataErr);
  }
  return number + 1;
}

// A message file the run's messages go into: opened once, its append point found once; the
// messages after the first follow each other in it.
struct TargetFile {
  std::string name;  // "00005.MES"
  std::string path;  // Linux path
  UpdateFile file;   // nothing open when it is created
  AppendPoint point;
  off_t end = 0;     // where the next message's text goes
  bool any = false;  // a message of the run goes into it
};

// Opens the message file of number and finds its append point (refusing what FindAppendPoint
// refuses). before, in a dry run, is the view of a dead run's mending left undone.
void OpenTargetFile(TargetFile& target, int number, const std::string& messageDir,
                    RecordFile& control, const JournalPlan* before, const KeptMessageFile* kept) {
  target.name = MessageFileName(number);
  struct stat named {};
  target.path = ResolveDosPath(MessagePath(messageDir, target.name), named);
  target.file = OpenMessageFile(target.path, named, target.name);
  RefuseSameFile({target.name, target.file.identity()}, {kControlName, control.identity()},
                 target.path);
  // What creating the file would raise is raised before anything is written.
  if (!target.file.isOpen()) static_cast<void>(ExistsOrCouldBeCreated(target.path));
  target.point = FindAppendPoint(target.file, SlotOf(number), target.name, before, kept);
  target.end = target.point.at;
  target.any = false;
}

// The append point of the next message into target: the file's, or, after a message of the run,
// right after it (a text ends with CR LF).
AppendPoint NextPoint(const TargetFile& target) {
  if (!target.any) return target.point;
  AppendPoint point;
  point.exists = true;
  point.length = target.end;
  point.at = target.end;
  point.identity = target.point.identity;
  return point;
}

// A message planned and its text in the journal.
struct PlannedMessage {
  std::size_t request = 0;  // its request in writer.pending
  bool readsAsUtf8 = false;
};

// The lines and notices of the messages entered, once the lock is released.
void ReportEntered(RequestWriter& writer, const JournalPlans& plans,
                   const std::vector<PlannedMessage>& planned, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    PreparedRequest& request = writer.pending[planned[i].request];
    const MessageFields& f = request.fields;
    ShowRequestLines(f.sender, f.receiver, request.shownAddress);
    ShowReport(plans[i].number, f.sender, f.receiver, request.shownAddress);
    if (planned[i].readsAsUtf8) request.notices.push_back(Utf8TextNotice(request.source->path()));
    GiveRequestNotices(writer, request.notices);
    writer.messageNumber = plans[i].number;
  }
}

// The run's messages, whole or not at all, each: their plans and texts in the journal, on disk;
// then the texts in their message files, each file on disk (and GTMSGS once, for the files
// created); then the records, on disk; then the journal emptied on disk, which is the commit
// point. A failure at one message keeps the ones
// before it (SettleJournal) and is raised once their lines are printed. journalFile is the area's
// journal as TakeBackLeftMessages left it open, if there is one. Releases the lock (control) and
// the owner before it prints.
void EnterMessages(RequestWriter& writer, RunContext& run, std::optional<RecordFile>& control,
                   std::optional<ActingAsOwner>& owner, off_t controlLength,
                   std::optional<UpdateFile> journalFile, const std::vector<LeftMessage>& repairs) {
  const std::string journalPath = JournalPath(control->path());
  std::optional<RunError> failure;  // the first failure, at the first message not kept
  std::vector<PlannedMessage> planned;
  std::vector<TargetFile> files;  // in the order the messages go into them
  MessagePaths paths;
  std::set<std::string> touched;  // the message files changed
  std::size_t kept = 0;           // the messages that stay
  std::optional<RunError> afterCommit;
  const auto releaseAndReport = [&] {
    control.reset();
    owner->End();
    for (const LeftMessage& left : repairs) TranscriptLeftMessage(left);
  };
  std::optional<JournalWriter> journal;
  try {
    int number = NextMessageNumber(*control, 0, controlLength);
    // Its error names the directory; a journal there is open already.
    if (!journalFile) CheckJournalCanBeWritten(control->path());
    journal.emplace(journalPath, std::move(journalFile), control->mode());
    RefuseSameFile({kJournalName, journal->identity()}, {kControlName, control->identity()},
                   journalPath);
    for (std::size_t i = 0; i < writer.pending.size(); ++i) {
      PreparedRequest& request = writer.pending[i];
      bool begun = false;
      try {
        if (i > 0) number = FollowingNumber(number, control->path());
        if (files.empty() || files.back().name != MessageFileName(number)) {
          files.emplace_back();
          OpenTargetFile(files.back(), number, writer.messageDir, *control, nullptr,
                         &writer.lastMessageFile);
          RefuseSameFile({kJournalName, journal->identity()},
                         {files.back().name, files.back().point.identity}, journalPath);
        }
        TargetFile& target = files.back();
        const AppendPoint point = NextPoint(target);
        const off_t recordAt = controlLength + static_cast<off_t>(i) * kRecordSize;
        journal->BeginMessage(
            PlanMessage(number, MessageRecord(number, request.fields), recordAt, point));
        begun = true;
        MessageSink sink;
        sink.file = &*journal;
        sink.messageFile = point.identity;
        sink.journal = journal->identity();
        sink.Write(point.lineEndFirst);
        const bool utf8 = WriteText(run, request, StartOfMessageLine(number), sink);
        journal->EndMessage();
        planned.push_back({i, utf8});
        paths.push_back(target.path);
        target.any = true;
        target.end = point.at + journal->plans().back().textLength;
      } catch (RunError& error) {
        if (begun) journal->DropMessage();
        AsUnreadableOwnText(error, request);
        failure = error;
        break;
      }
    }
    if (planned.empty()) throw *failure;
    journal->Finish();
  } catch (...) {
    // Nothing of the base was changed: a journal that was never whole is dropped, and so is one
    // whose making failed halfway.
    static_cast<void>(Attempt([&] {
      if (journal) {
        journal->Discard();
      } else {
        RemoveEmptiedJournal(journalPath, control->identity());
      }
    }));
    releaseAndReport();
    throw;
  }
  writer.lastMessageFile = {};  // until the messages are whole

  // From here on the base changes, and the journal can put it back.
  const JournalPlans& plans = journal->plans();
  kept = plans.size();
  // A failure at a message keeps the ones before it; the first such failure is the one raised.
  const auto keepBefore = [&](std::size_t message, const RunError& error) {
    if (message >= kept) return;
    kept = message;
    failure = error;
  };
  KeptMessageFile last;
  std::size_t message = 0;
  // The first message of the first file the run creates: GTMSGS is synced once, for them all.
  std::optional<std::size_t> firstCreated;
  for (TargetFile& target : files) {
    if (!target.any || message >= kept) break;
    const std::size_t firstInFile = message;
    try {
      if (!target.point.exists) {
        target.file = UpdateFile(target.path, Access::kCreate, CreatedWithMode(control->mode()));
        if (!firstCreated) firstCreated = firstInFile;
      }
      touched.insert(target.name);
      for (; message < plans.size() && plans[message].messageFileName == target.name; ++message) {
        try {
          journal->CopyTextTo(message, target.file);
        } catch (RunError& error) {
          keepBefore(message, error);
          break;
        }
      }
      target.file.Sync();
      last = {target.path, target.file.identity(), target.end, SlotOf(plans[message - 1].number)};
      target.file.Close();
    } catch (RunError& error) {
      keepBefore(firstInFile, error);
    }
  }
  if (firstCreated && *firstCreated < kept) {
    const std::optional<RunError> synced =
        Attempt([&] { SyncDirectory(ParentDirectory(paths[*firstCreated])); });
    if (synced) keepBefore(*firstCreated, *synced);
  }
  if (kept > 0) {
    const std::optional<RunError> written = Attempt([&] {
      for (std::size_t i = 0; i < kept; ++i) {
        control->Write(static_cast<long>(plans[i].controlLength / kRecordSize) + 1,
                       plans[i].record);
      }
      control->Sync();
    });
    if (written) keepBefore(0, *written);
  }
  if (kept == plans.size()) {
    // The records and the texts are on disk: the messages are whole. A failure from here on is
    // not rolled back; a journal it leaves whole is finished by the next run.
    afterCommit = Attempt([&] {
      journal->Empty();  // the commit point
      journal->Remove();
      control->Close();  // releases the lock
    });
    if (!afterCommit) writer.lastMessageFile = last;
  } else {
    const std::optional<RunError> settled = Attempt([&] {
      SettleJournal(journal->file(), plans, static_cast<int>(kept), *control, paths, &touched);
      journal->Remove();
    });
    if (settled) {
      // The journal stays for the next run, which keeps what is whole of it.
      AddRollBackFailure(*failure, *settled);
      kept = 0;
    }
  }
  releaseAndReport();
  ReportEntered(writer, plans, planned, kept);
  if (failure) throw *failure;
  if (afterCommit) throw *afterCommit;
}

}  // namespace

void ShowDryRunMessages(RequestWriter& writer, RunContext& run, std::optional<RecordFile>& control,
                        std::optional<ActingAsOwner>& owner);

void FinishRun(RequestWriter& writer, RunContext& run) {
  if (writer.pending.empty()) return;
  // Whatever happens, the requests are done with.
  struct Clear {
    RequestWriter& writer;
    ~Clear() { writer.pending.clear(); }
  } clear{writer};
  // The lock is held from reading the last record until the messages are whole, so that two runs
  // neither take the same numbers nor mix their texts. Nothing is printed while it is held. Run as
  // root on a base of another user's, the base's work is done as that user.
  std::optional<ActingAsOwner> owner;
  std::optional<RecordFile> control;
  OpenAsItsOwner(writer.messageDir + kControlFileName, owner, control);
  if (run.dryRun) {
    ShowDryRunMessages(writer, run, control, owner);
    return;
  }
  std::optional<UpdateFile> journal;
  std::optional<LeftJournal> left;
  try {
    left = TakeBackLeftMessages(*control, writer.messageDir, &journal);
  } catch (...) {
    control.reset();
    throw;
  }
  std::vector<LeftMessage> repairs;
  if (left) {
    repairs = left->messages;
    const LeftMessage& shown = repairs.back();
    ShowRepair(shown.plan->number, shown.plan->messageFileName, shown.finished);
    // Said at the run's end whatever follows, an error included.
    for (const LeftMessage& m : repairs) {
      writer.repairs.push_back({LeftMessageReport(m, false), m.messagePath});
    }
  }
  // Asked once a run: when the lock was taken, or as the repair left it.
  const off_t controlLength = left ? left->reading.plans.front().controlLength +
                                         static_cast<off_t>(left->kept) * kRecordSize
                                   : control->lockedLength();
  EnterMessages(writer, run, control, owner, controlLength, std::move(journal), repairs);
}

// A dry run's messages: what the real run would find in the base and write, shown instead. The
// lock is held only while the base is read. The mending the real run would make first counts as
// made. The messages this dry run showed before count as written: the next takes the next number.
void ShowDryRunMessages(RequestWriter& writer, RunContext& run, std::optional<RecordFile>& control,
                        std::optional<ActingAsOwner>& owner) {
  struct Shown {
    DryRunMessage m;
    AppendPoint point;
    bool follows = false;  // it follows a message of this dry run in its file
    FileIdentity identity;
  };
  std::vector<Shown> shown;
  std::optional<RunError> failure;
  std::optional<LeftJournal> left;
  try {
    // First, as the real run opens a journal that is there for update before it reads it.
    CheckJournalCanBeWritten(control->path());
    left = TakeBackLeftMessages(*control, writer.messageDir, nullptr);
    const off_t controlLength = left ? left->reading.plans.front().controlLength +
                                           static_cast<off_t>(left->kept) * kRecordSize
                                     : control->lockedLength();
    int number = NextMessageNumber(*control, writer.messageNumber, controlLength);
    // The message files as the mending would leave them: cut after the last kept message, or put
    // back as they were before the dead run.
    std::vector<TargetFile> files;
    for (std::size_t i = 0; i < writer.pending.size(); ++i) {
      const PreparedRequest& request = writer.pending[i];
      try {
        if (i > 0) number = FollowingNumber(number, control->path());
        const std::string fileName = MessageFileName(number);
        if (files.empty() || files.back().name != fileName) {
          std::optional<JournalPlan> view;
          if (left) {
            const JournalPlans& plans = left->reading.plans;
            for (std::size_t p = 0; p < plans.size(); ++p) {
              if (plans[p].messageFileName != fileName) continue;
              if (static_cast<int>(p) < left->kept) {
                const off_t end = plans[p].appendAt + plans[p].textLength;
                view = JournalPlan{};
                view->messageLength = end;
                view->appendAt = end;
              } else if (!view) {
                view = plans[p];
              }
            }
          }
          files.emplace_back();
          OpenTargetFile(files.back(), number, writer.messageDir, *control, view ? &*view : nullptr,
                         nullptr);
          files.back().file = UpdateFile();
        }
        TargetFile& target = files.back();
        Shown s;
        s.point = NextPoint(target);
        s.follows = target.any;
        s.identity = target.point.identity;
        DryRunMessage& m = s.m;
        m.sender = request.fields.sender;
        m.receiver = request.fields.receiver;
        m.address = request.fields.address;
        m.record = MessageRecord(number, request.fields);
        m.controlPath = control->path();
        m.recordIndex = static_cast<long>(controlLength / kRecordSize) + 1 + static_cast<long>(i);
        m.messagePath = target.path;
        m.startOfMessage = StartOfMessageLine(number);
        m.createsFile = !target.point.exists && !target.any;
        if (i == 0 && left && !writer.dryRunRepairShown) {
          for (const LeftMessage& l : left->messages)
            m.repairs.push_back(LeftMessageReport(l, true));
          writer.dryRunRepairShown = true;
        }
        target.any = true;
        shown.push_back(std::move(s));
      } catch (RunError& error) {
        failure = error;
        break;
      }
    }
  } catch (...) {
    control.reset();
    throw;
  }
  control.reset();  // releases the lock before anything is printed
  owner->End();

  off_t end = 0;  // where the text of the message before ended in its file
  for (std::size_t i = 0; i < shown.size(); ++i) {
    Shown& s = shown[i];
    PreparedRequest& request = writer.pending[i];
    s.m.appendAt = s.follows ? end : s.point.at;
    ShowDryRunMessage(s.m);
    MessageSink out;
    out.messageFile = s.identity;
    if (!s.follows) out.Write(s.point.lineEndFirst);
    bool readsAsUtf8 = false;
    try {
      readsAsUtf8 = WriteText(run, request, s.m.startOfMessage, out);
      ShowDryRunTextEnd(out);
    } catch (RunError& error) {
      AsUnreadableOwnText(error, request);
      throw;
    }
    end = s.m.appendAt + out.bytes;
    writer.messageNumber = RecordNumber(s.m.record, kNumberOffset);
    if (readsAsUtf8) request.notices.push_back(Utf8TextNotice(request.source->path()));
    GiveRequestNotices(writer, request.notices);
  }
  if (failure) {
    AsUnreadableOwnText(*failure, writer.pending[shown.size()]);
    throw *failure;
  }
}

}  // namespace telvo
