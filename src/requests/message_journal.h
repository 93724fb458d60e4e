// The roll-back journal of a message area: what a run is about to change in MESSAGE.CTL and a
// message file for one message, put on disk before it changes anything, so that whatever ends
// the run (a kill, a power cut) the next run can put the base back exactly. Its format and sync
// order are in doc/message-base.md.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files/record_file.h"
#include "platform/files/update_file.h"

namespace telvo {

// The journal's file name, in the message area beside MESSAGE.CTL.
inline constexpr const char* kJournalName = "TELVO.JNL";

// What entering one message changes, enough to put both files back as they were.
struct JournalPlan {
  int number = 0;                   // the message number
  std::string messageFileName;      // "00005.MES", in the area's GTMSGS
  off_t controlLength = 0;          // MESSAGE.CTL's length before; the record goes there
  Record record{};                  // the record the message appends
  bool createsMessageFile = false;  // the message file did not exist before
  off_t messageLength = 0;          // its length before (0 when it did not exist)
  off_t appendAt = 0;               // where the text begins in it
  std::string overwritten;          // its bytes from appendAt to messageLength before (a Ctrl-Z
                                    // tail, at most 128 bytes)
  off_t textLength = 0;             // the length of the text (set once the journal is whole)
};

// The journal of the message area whose MESSAGE.CTL is at controlPath (a Linux path).
std::string JournalPath(const std::string& controlPath);

// A journal being written, then applied, then emptied; for one message, under the base's lock.
// The file stays between the messages of a run, emptied, and is written over by the next: only
// the first message creates it and puts its name on disk (RemoveEmptiedJournal removes it).
class JournalWriter {
 public:
  // Opens the journal at path, creating it when missing, and starts it with plan's header, over
  // whatever an emptied journal held. A journal it creates, or finds empty, has its directory
  // synced first, so that its name is on disk before anything it must put back is written.
  // opened, when open, is the journal at path, opened for update under the same lock (to be read
  // first), taken over instead of opening it again. A journal it creates gets the permission bits
  // createMode (MESSAGE.CTL's), whatever the umask, when given. Raises the RunError of a failure,
  // a journal that is not TELVO's own file included (UpdateFile's checks).
  JournalWriter(const std::string& path, const JournalPlan& plan,
                std::optional<UpdateFile> opened = std::nullopt,
                std::optional<mode_t> createMode = std::nullopt);
  // Adds bytes to the message's text (buffered).
  void Write(std::string_view bytes);
  // Ends the journal with its trailer, cuts off what an earlier, longer journal left after it, and
  // puts it on disk: from now on the base may change, as the journal can put it back. Sets the
  // plan's textLength.
  void Finish();
  // Copies the text, which Finish has put on disk, into file from the plan's appendAt on.
  void CopyTextTo(UpdateFile& file);
  // Empties the journal on disk, its first 8 bytes zeroed (see JournalReading::emptied): the
  // commit point of the message (before Finish: nothing of the base has changed and the
  // half-written journal is dropped). The file stays for the run's next message. Raises the
  // RunError of a failure to empty it.
  void Empty();
  // Empties the journal on disk and removes it: for a message that fails before Finish, which
  // changed nothing of the base.
  void Discard();

  // The plan it was made with (textLength counts the text written so far); which file it is; its
  // Linux path.
  const JournalPlan& plan() const { return plan_; }
  FileIdentity identity() const { return file_.identity(); }
  const std::string& path() const { return file_.path(); }

 private:
  void FlushText();
  UpdateFile file_;
  JournalPlan plan_;
  off_t headerLength_ = 0;
  off_t written_ = 0;        // bytes of the journal on file so far
  off_t earlierLength_ = 0;  // the file's length when opened: an emptied journal's bytes
  std::string pending_;
  std::uint64_t crc_ = 0;
};

// What a run finds in the journal of an area.
struct JournalReading {
  bool whole = false;    // a journal left by a run that ended before its message was whole
  off_t size = 0;        // the journal's length (0 when it is missing or empty)
  bool emptied = false;  // empty, or its first 8 bytes zero: the commit of its last message
  JournalPlan plan;      // when whole
};

// Reads the journal at path (missing or emptied: nothing; a journal that was never completely
// written, which a run ignores: whole false with its size). Raises the RunError of a failed read.
JournalReading ReadJournal(const std::string& path);
// The same for a journal open for reading (from its start; the file stays open).
JournalReading ReadJournal(UpdateFile& file);

// Removes the journal at path when it is emptied (or not there); one that is not stays, and so
// does a name that is not TELVO's own journal (a link, a file of two names, or the file control,
// MESSAGE.CTL's). For the end of a run, under the base's lock: the emptied journal between its
// messages goes, so that the area holds no journal while no run is writing. Its removal needs no
// sync (an emptied journal says nothing). Raises the RunError of a failed read or a refused name.
void RemoveEmptiedJournal(const std::string& path, FileIdentity control);

// How the files stand against a whole journal left behind.
struct JournalStanding {
  // Empty when the files are as the journal's run could have left them; else the first
  // disagreement, in words that name the file and offset.
  std::string disagreement;
  // They agree, and hold the whole message: its record, and its whole text byte for byte the
  // journal's, with the file ending where the text ends. Its run died between its record and its
  // commit: the message is finished, not rolled back (the host may have read it already).
  bool messageWhole = false;
  // The message file's length as it was judged; -1 when there is none.
  off_t messageFileLength = -1;
};

// Judges the files against a whole journal: MESSAGE.CTL at controlPath no shorter than before and
// at most the journal's record longer (that record, or zeros); the message file at messagePath
// (Linux paths) no shorter than what the journal keeps and, from the append point on, holding
// only the journal's text, the bytes it overwrote, or zeros (a power cut's lost data), piece by
// piece: split at 512-byte sectors, at the old end, at the text's end and at the boundaries of the
// writer's calls (CopyTextTo), so that every state a power cut leaves of those calls agrees. Only
// reads, through descriptors of its own (a lock the caller holds on MESSAGE.CTL stays: it is an
// open-file-description lock).
JournalStanding JudgeJournal(const std::string& journalPath, const JournalPlan& plan,
                             const std::string& controlPath, const std::string& messagePath);

// Empties the journal open for update in journal on disk, its first 8 bytes zeroed: the commit of
// its message. The file stays open. Raises the RunError of a failure.
void EmptyJournal(UpdateFile& journal);

// Finishes the journal's message, once JudgeJournal found it whole: the message file (and its
// directory, when the journal's run created it) and MESSAGE.CTL put on disk, then the journal, open
// for update in journal, emptied on disk (EmptyJournal): the message's commit. Raises the RunError
// of a failure; run again, it finishes the job.
void FinishMessage(UpdateFile& journal, const JournalPlan& plan, RecordFile& control,
                   const std::string& messagePath);

// Puts the base back as it was before the journal's message, once JudgeJournal found it not
// whole and no disagreement: MESSAGE.CTL cut to its length before, the message file to its length
// before with the overwritten bytes put back (or removed, when the run created it), each on disk,
// and then the journal emptied on disk and removed. Raises the RunError of a failure; run again, it
// finishes the job. A run putting back its own failed message passes messageFileTouched false when
// it never created the message file, so that a file someone else created meanwhile is left alone.
// A message file or journal that is not TELVO's own (a link, a second name, the file control has
// open) is refused (65) and left as it is.
void RollBackMessage(const std::string& journalPath, const JournalPlan& plan, RecordFile& control,
                     const std::string& messagePath, bool messageFileTouched = true);

}  // namespace telvo
