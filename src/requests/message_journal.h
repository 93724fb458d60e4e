// The roll-back journal of a message area: what a run is about to change in MESSAGE.CTL and the
// message files for its messages, put on disk before it changes anything, so that whatever ends
// the run (a kill, a power cut) the next run can keep the messages that are whole and put back
// exactly what the others changed. Its format and sync order are in doc/message-base.md.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/record_file.h"
#include "platform/files/update_file.h"

namespace telvo {

// The journal's file name, in the message area beside MESSAGE.CTL.
inline constexpr const char* kJournalName = "TELVO.JNL";

// What entering one message changes, enough to put both files back as they were before it. A
// run's messages follow each other: each one's record and text go where the one before it ended.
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

// The messages of a journal, in the order they are entered.
using JournalPlans = std::vector<JournalPlan>;

// A journal being written, then applied, then emptied; for a run's messages into one area, under
// the base's lock.
class JournalWriter {
 public:
  // Opens the journal at path, creating it when missing, to be written from its start over
  // whatever an emptied journal held. A journal it creates, or finds empty, has its directory
  // synced first, so that its name is on disk before anything it must put back is written.
  // opened, when open, is the journal at path, opened for update under the same lock (to be read
  // first), taken over instead of opening it again. A journal it creates gets the permission bits
  // createMode (MESSAGE.CTL's), whatever the umask, when given. Raises the RunError of a failure,
  // a journal that is not TELVO's own file included (UpdateFile's checks).
  explicit JournalWriter(const std::string& path, std::optional<UpdateFile> opened = std::nullopt,
                         std::optional<mode_t> createMode = std::nullopt);
  // Starts the next message with plan (its textLength is counted by Write). A message begun
  // must be ended (EndMessage) or dropped (DropMessage) before the next begins.
  void BeginMessage(const JournalPlan& plan);
  // Adds bytes to the text of the message begun (buffered).
  void Write(std::string_view bytes);
  // Ends the message begun: its text is whole in the journal.
  void EndMessage();
  // Drops the message begun, whose text could not be made: the journal goes on as it stood after
  // the last message ended.
  void DropMessage();
  // Ends the journal with its trailer, cuts off what an earlier, longer journal left after it, and
  // puts it on disk: from now on the base may change, as the journal can put it back. Needs at
  // least one message ended.
  void Finish();
  // Copies the text of message index (of plans()), which Finish has put on disk, into file from
  // that plan's appendAt on, in calls of 64 KiB; a text shorter than the tail it overwrote ends
  // the file there.
  void CopyTextTo(std::size_t index, UpdateFile& file);
  // Empties the journal on disk, its first 8 bytes zeroed (see JournalReading::emptied): the
  // commit point of the run's messages (before Finish: nothing of the base has changed and the
  // half-written journal is dropped). Raises the RunError of a failure to empty it.
  void Empty();
  // Empties the journal on disk and removes it: for messages that failed before Finish, which
  // changed nothing of the base.
  void Discard();
  // Closes the journal, emptied, and removes its name (no sync: an emptied journal says nothing);
  // a name that is no longer the journal's stays.
  void Remove();

  // The messages ended so far, with their text lengths; which file it is; the open journal (for
  // a roll-back of a failure after Finish); its Linux path.
  const JournalPlans& plans() const { return plans_; }
  FileIdentity identity() const { return file_.identity(); }
  UpdateFile& file() { return file_; }
  const std::string& path() const { return file_.path(); }

 private:
  void FlushText();
  UpdateFile file_;
  JournalPlans plans_;             // the messages ended
  JournalPlan current_;            // the message begun
  std::vector<off_t> textStarts_;  // where each ended message's text begins in the journal
  off_t currentTextStart_ = 0;
  off_t written_ = 0;      // bytes of the journal on file so far
  off_t endedLength_ = 0;  // the journal's length up to the end of the last message ended
  std::uint64_t endedCrc_ = 0;
  off_t earlierLength_ = 0;  // the file's length when opened: an emptied journal's bytes
  std::string pending_;
  std::uint64_t crc_ = 0;
};

// What a run finds in the journal of an area.
struct JournalReading {
  bool whole = false;    // a journal left by a run that ended before its messages were committed
  off_t size = 0;        // the journal's length (0 when it is missing or empty)
  bool emptied = false;  // empty, or its first 8 bytes zero: the commit of its messages
  JournalPlans plans;    // when whole: at least one message
  std::vector<off_t> textStarts;  // where each message's text begins in the journal
};

// Reads the journal at path (missing or emptied: nothing; a journal that was never completely
// written, which a run ignores: whole false with its size). Reads the journals of both formats
// (one message, or a run's messages). Raises the RunError of a failed read.
JournalReading ReadJournal(const std::string& path);
// The same for a journal open for reading (from its start; the file stays open).
JournalReading ReadJournal(UpdateFile& file);

// Removes the journal at path when it is emptied (or not there); one that is not stays, and so
// does a name that is not TELVO's own journal (a link, a file of two names, or the file control,
// MESSAGE.CTL's). Under the base's lock. Its removal needs no sync (an emptied journal says
// nothing). Raises the RunError of a failed read or a refused name.
void RemoveEmptiedJournal(const std::string& path, FileIdentity control);

// How one message of a whole journal stands in the files.
struct MessageStanding {
  bool record = false;  // its record, byte for byte the journal's, is in MESSAGE.CTL
  bool whole = false;   // and its whole text is in its message file
  off_t textBytes = 0;  // bytes of its text's span the message file holds
};

// How the files stand against a whole journal left behind.
struct JournalStanding {
  // Empty when the files are as the journal's run could have left them; else the first
  // disagreement, in words that name the file and offset.
  std::string disagreement;
  // Each message's standing, in the journal's order (when there is no disagreement).
  std::vector<MessageStanding> messages;
  // How many messages from the first on are whole: their run died before its commit, and they
  // are finished, not rolled back (the host may have read them already); the rest are put back.
  int wholeMessages = 0;
};

// The message files of plans at the Linux paths their names resolve to in the message area's
// GTMSGS: one path per plan (the same path for plans of the same file).
using MessagePaths = std::vector<std::string>;

// Judges the files against a whole journal: MESSAGE.CTL at controlPath no shorter than before and
// at most the journal's records longer (each the journal's, or zeros); each message file at
// messagePaths (Linux paths) no shorter than what the journal keeps and, from the first append
// point in it on, holding only the journal's texts, the bytes they overwrote, or zeros (a power
// cut's lost data), piece by piece: split at 512-byte sectors, at the old end, at each text's
// start and end and at the boundaries of the writer's calls (CopyTextTo), so that every state a
// power cut leaves of those calls agrees. Only reads, through descriptors of its own (a lock the
// caller holds on MESSAGE.CTL stays: it is an open-file-description lock).
JournalStanding JudgeJournal(const std::string& journalPath, const JournalReading& journal,
                             const std::string& controlPath, const MessagePaths& messagePaths);

// Empties the journal open for update in journal on disk, its first 8 bytes zeroed: the commit of
// its messages. The file stays open. Raises the RunError of a failure.
void EmptyJournal(UpdateFile& journal);

// Makes the base hold exactly the first keep messages of plans, which are whole in the files, and
// nothing else of the journal's: MESSAGE.CTL cut to their records; each message file that keeps
// one of them cut at the last one's text, the others put back as they were before the journal's
// run (the overwritten bytes written back and the file cut to its old length, or the file removed
// when that run created it); each file changed, the kept messages' files (and GTMSGS, for a file
// that run created) and MESSAGE.CTL put on disk; then the journal, open for update in journal,
// emptied on disk: the commit of the kept messages. Then the emptied journal's name is removed.
// Raises the RunError of a failure; run again on the same journal, it finishes the job. A run
// settling its own failed messages passes in touched the message files it opened or created, so
// that a file someone else created meanwhile is left alone (nullptr: every one). A message file or
// journal that is not TELVO's own (a link, a second name, the file control has open) is refused
// (65) and left as it is.
void SettleJournal(UpdateFile& journal, const JournalPlans& plans, int keep, RecordFile& control,
                   const MessagePaths& messagePaths,
                   const std::set<std::string>* touched = nullptr);

}  // namespace telvo
