// The run's messages entered into the message base together, under one lock and one commit:
// the mending of what a dead run left, then the journal of every message, then the texts, then
// the records, each file put on disk once, then the commit.
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/acting_as_owner.h"
#include "platform/files/checked_close.h"
#include "platform/files/dos_path.h"
#include "platform/files/update_file.h"
#include "platform/process/run_error.h"
#include "requests/base_lock.h"
#include "requests/dry_run_messages.h"
#include "requests/journal_access.h"
#include "requests/left_journal.h"
#include "requests/message_base.h"
#include "requests/message_journal.h"
#include "requests/message_sink.h"
#include "requests/prepared_request.h"
#include "requests/request_lines.h"
#include "requests/send_request.h"
#include "requests/target_file.h"

namespace telvo {
namespace {

// The lines and notices of the messages entered, once the lock is released.
void ReportEntered(RequestWriter& writer, const JournalPlans& plans, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const PreparedRequest& request = writer.pending[i];
    const MessageFields& f = request.fields;
    ShowRequestLines(f.sender, f.receiver, request.shownAddress);
    ShowReport(plans[i].number, f.sender, f.receiver, request.shownAddress);
    GiveRequestNotices(request, writer.noticesGiven);
    writer.messageNumber = plans[i].number;
  }
}

// The run's messages, whole or not at all, each: their plans and texts in the journal, on disk;
// then the texts in their message files, each file on disk (and GTMSGS once, for the files
// created); then the records, on disk; then the journal emptied on disk, which is the commit
// point. A failure at one message keeps the ones before it (SettleJournal) and is raised once
// their lines are printed. journalFile is the area's journal as TakeBackLeftMessages left it open,
// if there is one. Releases the lock (control) and the owner before it prints.
void EnterMessages(RequestWriter& writer, RunContext& run, std::optional<RecordFile>& control,
                   std::optional<ActingAsOwner>& owner, off_t controlLength,
                   std::optional<UpdateFile> journalFile, const std::vector<LeftMessage>& repairs) {
  const std::string journalPath = JournalPath(control->path());
  std::optional<RunError> failure;  // the first failure, at the first message not kept
  std::vector<TargetFile> files;    // in the order the messages go into them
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
        WriteRequestText(run, request, StartOfMessageLine(number), sink);
        journal->EndMessage();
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
    if (journal->plans().empty()) throw *failure;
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
      if (message > firstInFile) {  // its last message that went in
        last = {target.path, target.file.identity(),
                plans[message - 1].appendAt + plans[message - 1].textLength,
                SlotOf(plans[message - 1].number)};
      }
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
  ReportEntered(writer, plans, kept);
  if (failure) throw *failure;
  if (afterCommit) throw *afterCommit;
}

}  // namespace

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
    ShowRepair(shown.plan.number, shown.plan.messageFileName, shown.finished);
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

}  // namespace telvo
