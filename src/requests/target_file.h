// The message files a run's messages go into, and the plan of each message: its number, where its
// record and text go, what its text overwrites.
#pragma once

#include <sys/types.h>

#include <string>

#include "platform/files/record_file.h"
#include "platform/files/update_file.h"
#include "requests/message_file.h"
#include "requests/message_journal.h"

namespace telvo {

// The plan of message number, for the journal: its record at controlLength of MESSAGE.CTL and its
// text at point of its message file.
JournalPlan PlanMessage(int number, const Record& record, off_t controlLength,
                        const AppendPoint& point);

// The number of the message after number; raises "Message base full" (65, naming controlPath)
// after 32767, as NextMessageNumber does.
int FollowingNumber(int number, const std::string& controlPath);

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

// Opens the message file of message number in messageDir (a DOS path) into target and finds its
// append point, refusing what OpenMessageFile and FindAppendPoint refuse, and a file that is
// control's; raises what creating a missing one would raise. before and kept are
// FindAppendPoint's: in a dry run, the view of a dead run's mending left undone; the file the
// run's last messages left.
void OpenTargetFile(TargetFile& target, int number, const std::string& messageDir,
                    RecordFile& control, const JournalPlan* before, const KeptMessageFile* kept);

// The append point of the next message into target: the file's, or, after a message of the run,
// right after it (a text ends with CR LF, so no line end goes first).
AppendPoint NextPoint(const TargetFile& target);

}  // namespace telvo
