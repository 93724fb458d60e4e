// A dead run's journal: judged, mended, and said.
#include "requests/left_journal.h"

#include "platform/files/dos_path.h"
#include "platform/process/run_error.h"
#include "requests/message_base.h"
#include "requests/request_lines.h"

namespace telvo {

// Works in a fixed order: open, compare identities, read, judge against the files, and only then
// settle, so each refusal comes before SettleJournal has changed anything.
std::optional<LeftJournal> TakeBackLeftMessages(RecordFile& control, const std::string& messageDir,
                                                std::optional<UpdateFile>* journal) {
  const bool dryRun = journal == nullptr;
  const std::string journalPath = JournalPath(control.path());
  // A dry run asks only for reading, so it needs no write permission on the journal.
  std::optional<UpdateFile> opened =
      UpdateFile::OpenIfThere(journalPath, dryRun ? Access::kRead : Access::kUpdate);
  if (!opened) return std::nullopt;  // normally there is none
  RefuseSameFile({kJournalName, opened->identity()}, {kControlName, control.identity()},
                 journalPath);
  LeftJournal left;
  left.reading = ReadJournal(*opened);
  // Nothing is returned here, so ControlLengthAfter falls back on the locked length; a real run
  // still hands over the open file.
  if (!left.reading.whole) {
    if (!dryRun) *journal = std::move(opened);
    return std::nullopt;
  }
  const JournalPlans& plans = left.reading.plans;
  // Paths stand in the order of the plans, so index i means the same message in both.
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
    // The kept messages are a prefix. With three plans and kept 1, plan 0 is finished, plan 1 is
    // reported even if it left nothing, and plan 2 only if it left text or a record.
    const bool finished = static_cast<int>(i) < left.kept;
    const bool firstPutBack = static_cast<int>(i) == left.kept;
    if (finished || firstPutBack || m.textBytes > 0 || m.record) {
      left.messages.push_back({plans[i], left.paths[i], m.textBytes, m.record, finished});
    }
  }
  if (dryRun) return left;
  // The messages above were filled from the standing judged before this call, so the report tells
  // what was found, not what remains.
  SettleJournal(*opened, plans, left.kept, control, left.paths);
  *journal = std::move(opened);  // emptied, for this run's messages
  return left;
}

std::string LeftMessageReport(const LeftMessage& left, bool dryRun) {
  if (left.finished) return FinishReport(left.plan.number, dryRun);
  return RepairReport(left.plan.number, left.textBytes, left.plan.appendAt, left.record, dryRun);
}

void TranscriptLeftMessage(const LeftMessage& left) {
  TranscriptRepair(left.plan.number, left.plan.messageFileName, left.textBytes, left.record,
                   left.finished);
}

// Counts from the length the first plan recorded: 1280 bytes and two kept messages give 1280 + 2 *
// 128 = 1536. Needs at least one plan when left is set.
off_t ControlLengthAfter(const std::optional<LeftJournal>& left, const RecordFile& control) {
  if (!left) return control.lockedLength();
  return left->reading.plans.front().controlLength + static_cast<off_t>(left->kept) * kRecordSize;
}

}  // namespace telvo
