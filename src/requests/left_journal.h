// What a run that died before its commit left: its journal, judged against the files, and the
// messages it finished or put back, with the words that say so.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/files/record_file.h"
#include "platform/files/update_file.h"
#include "requests/message_journal.h"

namespace telvo {

// One message of a dead run's journal, and what is done with it.
struct LeftMessage {
  JournalPlan plan;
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

// Under the lock on control: a whole journal left by a dead run beside control, checked against
// the files of the area messageDir (a DOS path). A real run keeps the whole messages at its start
// and puts the rest back (SettleJournal); a dry run (journal null) only tells. A journal the files
// disagree with refuses the base (65), changing nothing; a journal that was never completely
// written changed nothing and is ignored (nothing). A real run passes journal: the journal, when
// there, is left open in it for update, for the journal writer. Raises the RunError of a failure.
std::optional<LeftJournal> TakeBackLeftMessages(RecordFile& control, const std::string& messageDir,
                                                std::optional<UpdateFile>* journal);

// MESSAGE.CTL's length once left is mended: after its finished messages' records (no journal
// left: the length control was locked at).
off_t ControlLengthAfter(const std::optional<LeftJournal>& left, const RecordFile& control);

// The words of what was done with a dead run's message, for the closing report (a dry run's say
// what the real run would do).
std::string LeftMessageReport(const LeftMessage& left, bool dryRun);

// Its plain line (TranscriptRepair), once the lock is released.
void TranscriptLeftMessage(const LeftMessage& left);

}  // namespace telvo
