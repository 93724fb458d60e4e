// telvo --check: reads a message area (MESSAGE.CTL, its message files in GTMSGS and the roll-back
// journal beside it) and finds every disagreement with the base's invariants, writing nothing,
// creating nothing and never opening a name that is not a regular file. Each finding names the
// file and the byte offset where the disagreement is.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/files/update_file.h"
#include "requests/start_of_message.h"

namespace telvo {

// One disagreement with the invariants of a message area, or a note.
struct CheckFinding {
  std::string file;   // the Linux path of the file or directory concerned
  off_t offset = 0;   // where in it the disagreement is (0 for the file as a whole)
  std::string words;  // what disagrees
  bool note = false;  // a note: worth knowing, but the base is whole
};

// A message area to check.
struct MessageAreaName {
  std::string number;     // as GTMDIR.BBS writes it ("01"); empty for a directory named directly
  std::string directory;  // its directory, a DOS or a Linux path
};

// Every message area of the GTMDIR.BBS in hostDir, in its order: each line MessageAreaOfLine takes,
// with the line's first two characters (trailing blanks removed) as the number. Raises the
// RunError of a missing or unreadable GTMDIR.BBS.
std::vector<MessageAreaName> ListedMessageAreas(const std::string& hostDir);

// What MESSAGE.CTL holds, as CheckControlFile read it.
struct ControlReading {
  std::string path;          // its Linux path
  bool regular = false;      // it is a regular file, and was read
  FileIdentity identity;     // which file it is, when it was read
  long records = 0;          // its whole records
  std::vector<int> numbers;  // the message number (16-bit, signed) of each record judged, in
                             // order: all, up to the 32768 a base can hold
};

// The control file at the Linux path controlPath: it is a regular file that a run takes as its own
// (one name; a symbolic link only of root's or the user's TELVO writes as; read all the same when
// it is not) of whole 128-byte records,
// at least one (invariant 1); each record's number is above the one before it and within 1 to
// 32767, where only record 1 may hold 0, the seed of an empty base (invariant 2); records past the
// 32768 a base can hold are one finding. Adds a finding for each disagreement and gives what it
// read.
ControlReading CheckControlFile(const std::string& controlPath,
                                std::vector<CheckFinding>& findings);

// The first message file CheckMessageFiles looks for, and the last (the one of message 32767).
inline constexpr int kFirstMessageFile = 1;
inline constexpr int kLastMessageFile = 3277;

// One message file of an area, as CheckMessageFiles found it.
struct MessageFileReading {
  int fileNumber = 0;                  // 5 for 00005.MES
  std::string path;                    // its Linux path
  NameKind kind = NameKind::kNothing;  // only a regular file was read
  FileIdentity identity;               // which file it is, when it was read
  off_t length = 0;
  std::vector<StartOfMessage> starts;  // its start-of-message lines, in file order
  MessageFileBytes bytes;              // its first Ctrl-Z and the text before its first start
};

// The message files 00001.MES to 03277.MES that are in the directory messagesDir (a Linux path;
// each name matched as ResolveDosPath does), in order; their start-of-message lines, read from
// the regular ones only. A name that is not a regular file is a finding (invariant 6) and is
// never opened; a regular one that a run refuses as not its own (a symbolic link, a second name)
// is a finding and is read all the same.
std::vector<MessageFileReading> CheckMessageFiles(const std::string& messagesDir,
                                                  std::vector<CheckFinding>& findings);

// Within one message file: no text before its first start-of-message line (NULs, which the host
// drops, and a Ctrl-Z tail are none), no slot twice and slots that ascend in file order
// (invariant 5); no Ctrl-Z where the host would stop reading before a message or before the end
// the next text is appended to: more than 128 bytes before the end, or before a start-of-message
// line. Adds a finding for each disagreement.
void CheckSlots(const MessageFileReading& file, std::vector<CheckFinding>& findings);

// Each message file that is the same file as MESSAGE.CTL (through a link of MESSAGE.CTL's) is a
// finding: a run refuses to write into it. files are CheckMessageFiles' of the area.
void CheckFilesApart(const ControlReading& control, const std::vector<MessageFileReading>& files,
                     std::vector<CheckFinding>& findings);

// Records against texts: each record's message (number 1 or more) has a start-of-message line of
// its slot in its message file (invariant 3; a slot twice is CheckSlots' finding), and each
// start-of-message line's message has a record (invariant 4). files are CheckMessageFiles' of the
// area. A record whose message file is there but not a regular file is left to that file's
// finding.
void CheckRecordsAgainstTexts(const ControlReading& control,
                              const std::vector<MessageFileReading>& files,
                              std::vector<CheckFinding>& findings);

// The roll-back journal beside the control file (invariant 7): a whole one left by a dead run is a
// finding that names the message it was entering and whether the files agree with it (the next
// run rolls the message back) or not (the next run refuses the base, for the reason given); a
// non-empty one that was never completely written is a note (the next run ignores it); a missing
// or empty one is nothing. A journal that a run refuses as not its own (a symbolic link, a second
// name, the same file as MESSAGE.CTL) is a finding and is not read; a whole one whose message file
// or MESSAGE.CTL a run refuses is a finding that says so. areaDirectory (DOS or Linux) locates the
// journal's message file.
void CheckJournal(const std::string& areaDirectory, const ControlReading& control,
                  std::vector<CheckFinding>& findings);

// The whole check of one message area.
struct AreaCheck {
  std::string directory;               // its Linux path
  long records = 0;                    // the whole records of its MESSAGE.CTL
  std::vector<CheckFinding> findings;  // MESSAGE.CTL's, TELVO.JNL's, then those of GTMSGS and
                                       // its message files in name order; each file's by offset
  int Disagreements() const;           // the findings that are not notes
  int Notes() const;                   // the notes
};

// Checks the message area whose directory is areaDirectory (a DOS or a Linux path), reading only:
// every group above, in order (a directory that is not there is the one finding). Run as root on
// an area whose MESSAGE.CTL belongs to another user, it reads as that user, as a run writes. Raises
// the RunError of a file that cannot be read, and of a stop signal.
AreaCheck CheckMessageArea(const std::string& areaDirectory);

// The line that reports finding, printable: its path (control characters as glyphs, a very long
// path shortened in the middle), " at offset ", the offset, ": ", "note: " for a note, its words.
std::string FindingLine(const CheckFinding& finding);

}  // namespace telvo
