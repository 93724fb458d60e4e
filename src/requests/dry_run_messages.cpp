// A dry run's messages: the base read as the real run reads it, and what it would write shown.
#include "requests/dry_run_messages.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/files/update_file.h"
#include "platform/process/run_error.h"
#include "requests/dry_run_lines.h"
#include "requests/journal_access.h"
#include "requests/left_journal.h"
#include "requests/message_base.h"
#include "requests/message_sink.h"
#include "requests/prepared_request.h"
#include "requests/target_file.h"

namespace telvo {

void ShowDryRunMessages(RequestWriter& writer, const RunContext& run,
                        std::optional<RecordFile>& control, std::optional<ActingAsOwner>& owner) {
  struct Shown {
    DryRunMessage m;
    AppendPoint point;
    bool follows = false;  // it follows a message of this dry run in its file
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
    out.messageFile = s.point.identity;
    if (!s.follows) out.Write(s.point.lineEndFirst);
    try {
      WriteRequestText(run, request, s.m.startOfMessage, out);
      ShowDryRunTextEnd(out);
    } catch (RunError& error) {
      AsUnreadableOwnText(error, request);
      throw;
    }
    end = s.m.appendAt + out.bytes;
    writer.messageNumber = RecordNumber(s.m.record, kNumberOffset);
    GiveRequestNotices(request, writer.noticesGiven);
  }
  if (failure) {
    AsUnreadableOwnText(*failure, writer.pending[shown.size()]);
    throw *failure;
  }
}

}  // namespace telvo
