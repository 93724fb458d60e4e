// The message files of a run's messages and the plans of the messages.
#include "requests/target_file.h"

#include <sys/stat.h>

#include "platform/files/dos_path.h"
#include "platform/files/input_file.h"
#include "platform/process/run_error.h"
#include "requests/message_base.h"

namespace telvo {

// Turns message numbers into journal plans and tracks where each text lands in its message file.
// OpenTargetFile finds the append point once; NextPoint gives that point to the first message and
// the running end to later ones, and PlanMessage copies the point into the plan. The caller must
// advance target.end and set target.any after each message, as nothing here does.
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

int FollowingNumber(int number, const std::string& controlPath) {
  // Tested before the addition: 32766 still gives 32767, while 32767 raises.
  if (number >= kLastMessageNumber) {
    RaiseRunError("Message base full: message number 32767 reached", controlPath, kExitDataErr);
  }
  return number + 1;
}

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

AppendPoint NextPoint(const TargetFile& target) {
  if (!target.any) return target.point;
  AppendPoint point;
  // True even when the file was missing at opening, so only the first message's plan has
  // createsMessageFile set; overwritten keeps its default, as the first plan already carries those
  // bytes.
  point.exists = true;
  point.length = target.end;
  point.at = target.end;
  point.identity = target.point.identity;
  return point;
}

}  // namespace telvo
