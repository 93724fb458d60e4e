// telvo --check: the invariants of a message area, each group read and judged on its own, and the
// printable line of a finding.
#include "requests/base_check.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>

#include "platform/files/acting_as_owner.h"
#include "platform/files/dos_path.h"
#include "platform/files/file_probe.h"
#include "platform/files/own_file.h"
#include "platform/files/record_file.h"
#include "platform/files/text_file.h"
#include "platform/process/signals.h"
#include "platform/terminal/transcript.h"
#include "requests/host_lookups.h"
#include "requests/message_base.h"
#include "requests/message_journal.h"
#include "util/text_rules.h"

namespace telvo {
namespace {

constexpr long kRecordsPerRead = 512;                  // MESSAGE.CTL is read 64 KiB at a time
constexpr long kMostRecords = kLastMessageNumber + 1;  // the seed and messages 1 to 32767
// Message file n holds messages 10n-9 to 10n in slots 0 to 9, so file 1 has messages 1 to 10.
// FileNumberOf and the reverse sum in CheckRecordsAgainstTexts both rest on this.
constexpr int kSlots = 10;

// Only a count of 1 takes the singular; 0 takes the plural.
std::string Count(long count, const std::string& one, const std::string& many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string RecordName(long record) { return "record " + std::to_string(record); }

// The 16-bit signed little-endian message number of the record that starts at bytes[at].
int NumberAt(const std::string& bytes, std::size_t at) {
  // Going through uint8_t keeps a byte of 0x80 or more from being sign-extended and spilling ones
  // into the other half.
  const auto low = static_cast<std::uint8_t>(bytes[at + kNumberOffset]);
  const auto high = static_cast<std::uint8_t>(bytes[at + kNumberOffset + 1]);
  // Bytes 2C 01 give 0x012C, which is 300; bytes FF FF give -1, which CheckRecord then reports as
  // out of range.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
}

// The range from at to at + size must lie inside bytes; CheckControlFile passes whole records that
// were read.
bool AllZeros(const std::string& bytes, std::size_t at, std::size_t size) {
  return std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                     bytes.begin() + static_cast<std::ptrdiff_t>(at + size),
                     [](char c) { return c == '\0'; });
}

// Judges record (from 1) holding number, given the number of the record before it.
void CheckRecord(const std::string& path, long record, int number, int previous, bool zeros,
                 std::vector<CheckFinding>& findings) {
  // Records count from 1 and offsets from 0, so record 3 starts at 256.
  const off_t at = static_cast<off_t>(record - 1) * kRecordSize;
  // This must come before the test for zeros, since a seed that is zero throughout is valid in
  // record 1 and would be reported otherwise.
  if (record == 1 && number == 0) return;  // the seed of an empty base
  // A record of zeros also has number 0, so this test goes ahead of the range test to give the
  // more exact words. The chain yields at most one finding per record.
  if (zeros) {
    findings.push_back({path, at, RecordName(record) + " is all zeros: no message number"});
  } else if (number < 1) {
    findings.push_back({path, at,
                        RecordName(record) + " holds message number " + std::to_string(number) +
                            ", outside 1 to " + std::to_string(kLastMessageNumber)});
  } else if (record > 1 && number <= previous) {
    findings.push_back({path, at,
                        RecordName(record) + " holds message " + std::to_string(number) +
                            ", not above the " + std::to_string(previous) + " of " +
                            RecordName(record - 1)});
  }
}

std::string NotRegularWords(NameKind kind) {
  // Callers have already dealt with a name that does not exist and with a regular file; the last
  // words below serve whatever kind has none of its own.
  if (kind == NameKind::kLoop) return "a loop of symbolic links: Too many levels of symbolic links";
  if (kind == NameKind::kUnreachableLink) {
    return "a symbolic link to what the user cannot reach: File access denied";
  }
  return kind == NameKind::kBrokenLink ? "a symbolic link to nothing"
                                       : "not a regular file (never opened)";
}

// The finding of a file that a run refuses as not its own, in the refusal's words.
std::string RefusedWords(const std::string& refusal) {
  return refusal + "; a run refuses to write into it";
}

// A finding at path when a run refuses it under rule as not its own; false when it does not.
bool FoundNotOwn(const std::string& path, LinkRule rule, std::vector<CheckFinding>& findings) {
  // Empty words mean that a run accepts the file. The result lets a caller choose: stop there, or
  // drop it and read the refused file all the same.
  const std::string refusal = NotOwnFileWords(path, rule);
  if (!refusal.empty()) findings.push_back({path, 0, RefusedWords(refusal)});
  return !refusal.empty();
}

// The words of a directory that is not one.
std::string NotDirectoryWords(NameKind kind) {
  if (kind == NameKind::kNothing) return "no such directory";
  if (kind == NameKind::kLoop) return NotRegularWords(kind);
  return kind == NameKind::kBrokenLink ? "a symbolic link to nothing" : "not a directory";
}

// Division rounded up: message 10 gives 19 / 10 = 1, message 11 gives 20 / 10 = 2, and 32767 gives
// 3277, which is kLastMessageFile. The message must be 1 or more, as 0 would give file 0.
int FileNumberOf(int message) { return (message + kSlots - 1) / kSlots; }

}  // namespace

std::vector<MessageAreaName> ListedMessageAreas(const std::string& hostDir) {
  std::vector<MessageAreaName> areas;
  LineReader list(hostDir + kMessageAreasName, kHostFileLimit);
  std::string line;
  std::string directory;
  while (ReadMessageAreaLine(list, line)) {
    if (MessageAreaOfLine(line, directory)) {
      // The number stays text and is not parsed: a line starting with "1 " gives "1".
      areas.push_back({TrimTrailingBlanks(line.substr(0, 2)), directory});
    }
  }
  return areas;
}

// The early returns leave regular false, identity unset and numbers empty. CheckJournal,
// CheckFilesApart and CheckRecordsAgainstTexts take those values to mean that there is nothing to
// compare with.
ControlReading CheckControlFile(const std::string& controlPath,
                                std::vector<CheckFinding>& findings) {
  ControlReading reading;
  reading.path = controlPath;
  // The kind is looked up before the open below, so that a name found to be a pipe or a device is
  // reported and not opened.
  const NameKind kind = KindOfName(controlPath);
  if (kind == NameKind::kNothing) {
    findings.push_back(
        {controlPath, 0, "no such file (a message area has one, with at least one record)"});
    return reading;
  }
  // An unreachable link is first tried against the ownership rule, whose refusal says more. If the
  // rule does not refuse it, the next test reports it in general words, so there is one finding
  // either way.
  if (kind == NameKind::kUnreachableLink &&
      FoundNotOwn(controlPath, LinkRule::kTrusted, findings)) {
    return reading;
  }
  if (kind != NameKind::kRegular) {
    findings.push_back({controlPath, 0, NotRegularWords(kind)});
    return reading;
  }
  // The result is dropped on purpose: a refused file is still read, so that one check shows its
  // bad records too. The open below therefore takes links as kAny and not as kTrusted.
  static_cast<void>(FoundNotOwn(controlPath, LinkRule::kTrusted, findings));
  UpdateFile file(controlPath, Access::kRead, LinksAs(LinkRule::kAny));
  reading.regular = true;
  reading.identity = file.identity();
  const off_t length = file.Length();
  const long whole = static_cast<long>(length / kRecordSize);
  // A file of 300 bytes has 2 whole records and a part of 44 bytes, reported at offset 256. The
  // whole records are still judged.
  const off_t partial = length % kRecordSize;
  if (partial != 0) {
    findings.push_back({controlPath, length - partial,
                        "a part of a record, " +
                            Count(static_cast<long>(partial), "byte", "bytes") + ": the file's " +
                            std::to_string(length) +
                            " bytes are not a whole number of 128-byte records"});
  } else if (whole == 0) {
    findings.push_back({controlPath, 0, "no record (an empty base holds one record, numbered 0)"});
  }
  reading.records = whole;
  // Past the seed and messages 1 to 32767 no record can be right: one finding says how many.
  const long judged = std::min<long>(whole, kMostRecords);
  if (whole > judged) {
    // With 32770 records, 2 are past the limit and the finding is at 32768 * 128 = 4194304, where
    // the first of them starts.
    findings.push_back({controlPath, static_cast<off_t>(judged) * kRecordSize,
                        Count(whole - judged, "record", "records") + " past the " +
                            std::to_string(kMostRecords) +
                            " a message base can hold, not judged one by one"});
  }
  // Kept outside the loop over reads, so that the first record of one read is compared with the
  // last of the read before it.
  int previous = 0;
  // first is the record number that opens each read. 1000 records take two reads: 512 from record
  // 1, then 1000 - 513 + 1 = 488 from record 513.
  for (long first = 1; first <= judged; first += kRecordsPerRead) {
    // Asked once per read, so that a stop signal ends a long check between two reads.
    RaiseIfStopped(controlPath);
    const long count = std::min(kRecordsPerRead, judged - first + 1);
    const std::string bytes = file.ReadAt(static_cast<off_t>(first - 1) * kRecordSize,
                                          static_cast<std::size_t>(count * kRecordSize));
    // The file may have shrunk since its length was taken: only what was read is judged.
    const long got = static_cast<long>(bytes.size() / kRecordSize);
    for (long i = 0; i < got; ++i) {
      const std::size_t at = static_cast<std::size_t>(i * kRecordSize);
      const int number = NumberAt(bytes, at);
      CheckRecord(controlPath, first + i, number, previous,
                  AllZeros(bytes, at, static_cast<std::size_t>(kRecordSize)), findings);
      // Bad numbers are kept as well: CheckRecordsAgainstTexts takes index i as record i + 1, and
      // leaving one out would shift the record and offset of each later finding.
      reading.numbers.push_back(number);
      // The next record is compared with this one even when this one was wrong. Numbers 5, 9, 7, 8
      // give one finding, for the 7, because 8 is above 7.
      previous = number;
    }
    // Going on after a short read could leave a gap in numbers, and the index would no longer tell
    // the record.
    if (got < count) break;
  }
  return reading;
}

std::vector<MessageFileReading> CheckMessageFiles(const std::string& messagesDir,
                                                  std::vector<CheckFinding>& findings) {
  std::vector<MessageFileReading> files;
  // The names are tried one by one, not listed from the directory, so files under other names are
  // not looked at and the result is in number order.
  for (int number = kFirstMessageFile; number <= kLastMessageFile; ++number) {
    RaiseIfStopped(messagesDir);
    MessageFileReading reading;
    reading.fileNumber = number;
    // MessageFileName takes a message number, so a file is asked for by its last message: file 5
    // by message 50.
    reading.path = ResolveDosPath(messagesDir + "/" + MessageFileName(number * kSlots));
    reading.kind = KindOfName(reading.path);
    // Absence is no finding here. CheckRecordsAgainstTexts reports it if a record needs the file.
    if (reading.kind == NameKind::kNothing) continue;
    if (reading.kind == NameKind::kRegular) {
      // As with MESSAGE.CTL, a refused file is still read, but the rule is stricter: kNever
      // accepts no symbolic link.
      static_cast<void>(FoundNotOwn(reading.path, LinkRule::kNever, findings));
      UpdateFile file(reading.path, Access::kRead, LinksAs(LinkRule::kAny));
      reading.identity = file.identity();
      reading.length = file.Length();
      reading.starts = StartsOfMessages(file, kToTheEnd, 0, &reading.bytes);
    } else if (reading.kind != NameKind::kUnreachableLink ||
               !FoundNotOwn(reading.path, LinkRule::kNever, findings)) {
      findings.push_back({reading.path, 0, NotRegularWords(reading.kind)});
    }
    // A name that is not a regular file is kept too, with no starts. Without it
    // CheckRecordsAgainstTexts would call the file missing.
    files.push_back(std::move(reading));
  }
  return files;
}

void CheckSlots(const MessageFileReading& file, std::vector<CheckFinding>& findings) {
  // CheckMessageFiles has already reported a name that is not a regular file, and there are no
  // bytes of it to judge.
  if (file.kind != NameKind::kRegular) return;
  const off_t text = file.bytes.textBeforeFirstStart;
  if (file.starts.empty() && text > 0) {
    findings.push_back(
        {file.path, 0,
         Count(static_cast<long>(text), "byte", "bytes") + " and no start-of-message line"});
  } else if (!file.starts.empty() && text > 0) {
    findings.push_back({file.path, 0,
                        Count(static_cast<long>(text), "byte", "bytes") +
                            " before the first start-of-message line"});
  }
  // The host stops reading at the first Ctrl-Z; the next text is appended at one in the last 128
  // bytes only.
  const off_t ctrlZ = file.bytes.firstCtrlZ;
  // The starts are in file order, so the first one past the Ctrl-Z is the first message the host
  // misses. With no Ctrl-Z the offset is negative and any start would match, hence the test of
  // ctrlZ >= 0 below.
  const auto hidden = std::find_if(file.starts.begin(), file.starts.end(),
                                   [ctrlZ](const StartOfMessage& s) { return s.at > ctrlZ; });
  if (ctrlZ >= 0 && hidden != file.starts.end()) {
    findings.push_back({file.path, ctrlZ,
                        "a Ctrl-Z before the start-of-message line of slot " +
                            std::to_string(hidden->slot) + " at offset " +
                            std::to_string(hidden->at) +
                            ": the host stops reading at it, so that message is never read; the "
                            "next run refuses the file"});
  } else if (ctrlZ >= 0 && ctrlZ < file.length - 128) {
    findings.push_back({file.path, ctrlZ,
                        "a Ctrl-Z " + std::to_string(file.length - ctrlZ) +
                            " bytes before the end of the file: the host stops reading at it, so "
                            "a message appended after it would never be read; the next run "
                            "refuses the file"});
  }
  if (file.starts.empty()) return;
  std::array<off_t, kSlots> firstAt;
  // -1 marks a slot not met yet; 0 would not do, as a start-of-message line can be at offset 0.
  firstAt.fill(-1);
  int highest = -1;
  off_t highestAt = 0;
  for (const StartOfMessage& start : file.starts) {
    const std::string slot = "slot " + std::to_string(start.slot);
    // A reference, so that the assignment below fills the table. The slot must be 0 to 9 to index
    // it.
    off_t& first = firstAt[static_cast<std::size_t>(start.slot)];
    if (first >= 0) {
      findings.push_back({file.path, start.at,
                          slot + " a second time (its first start-of-message line is at offset " +
                              std::to_string(first) + ")"});
      // A repeated slot gets this finding only; it is not judged for order and does not move
      // highest.
      continue;
    }
    first = start.at;
    // Compared with the highest slot so far, not with the one just before: slots 0, 5, 2, 3 give
    // findings for both 2 and 3, each naming slot 5. CheckRecord differs here, comparing
    // neighbours.
    if (start.slot < highest) {
      findings.push_back({file.path, start.at,
                          slot + " after slot " + std::to_string(highest) + " (at offset " +
                              std::to_string(highestAt) + "): slots ascend in a message file"});
      continue;
    }
    highest = start.slot;
    highestAt = start.at;
  }
}

void CheckFilesApart(const ControlReading& control, const std::vector<MessageFileReading>& files,
                     std::vector<CheckFinding>& findings) {
  for (const MessageFileReading& file : files) {
    // An unset identity means the file was not read. Without the first test, an unread message
    // file and an unread MESSAGE.CTL would compare equal and be reported as one file.
    if (file.identity == FileIdentity{} || file.identity != control.identity) continue;
    findings.push_back(
        {file.path, 0,
         RefusedWords(BaseFileName(file.path) + " is the same file as " + kControlName)});
  }
}

void CheckRecordsAgainstTexts(const ControlReading& control,
                              const std::vector<MessageFileReading>& files,
                              std::vector<CheckFinding>& findings) {
  // Indexed by file number, with entry 0 unused; null means that the directory has no such file.
  // The pointers go into files, which must stay unchanged while they are used.
  std::vector<const MessageFileReading*> byNumber(kLastMessageFile + 1, nullptr);
  for (const MessageFileReading& file : files) {
    byNumber[static_cast<std::size_t>(file.fileNumber)] = &file;
  }
  std::vector<bool> recorded(kLastMessageNumber + 1, false);
  for (std::size_t i = 0; i < control.numbers.size(); ++i) {
    const int number = control.numbers[i];
    // The seed and numbers below 1 have no text to look for, and CheckRecord has judged them. The
    // rest fit both tables, as a signed 16-bit number ends at 32767.
    if (number < 1) continue;
    // Marked before the text is looked for: a message counts as recorded even when its file or
    // slot turns out to be missing.
    recorded[static_cast<std::size_t>(number)] = true;
    const long record = static_cast<long>(i) + 1;
    const off_t at = static_cast<off_t>(i) * kRecordSize;
    const std::string holds = RecordName(record) + " holds message " + std::to_string(number);
    const std::string name = MessageFileName(number);
    const MessageFileReading* file = byNumber[static_cast<std::size_t>(FileNumberOf(number))];
    if (file == nullptr) {
      findings.push_back(
          {control.path, at, holds + ", but its message file " + name + " is missing"});
      continue;
    }
    if (file->kind != NameKind::kRegular) continue;  // that file's own finding says why
    const int slot = SlotOf(number);
    // One match is enough, so a slot that occurs twice passes here.
    const bool found = std::any_of(file->starts.begin(), file->starts.end(),
                                   [slot](const StartOfMessage& s) { return s.slot == slot; });
    if (!found) {
      findings.push_back({control.path, at,
                          holds + ", but " + name + " has no start-of-message line of slot " +
                              std::to_string(slot)});
    }
  }
  for (const MessageFileReading& file : files) {
    for (const StartOfMessage& start : file.starts) {
      // File 6 and slot 6 give 50 + 6 + 1 = message 57. The last file can give more than a base
      // holds: file 3277 and slot 9 make 32770, so the limit is tested before recorded is indexed.
      const int number = (file.fileNumber - 1) * kSlots + start.slot + 1;
      if (number <= kLastMessageNumber && recorded[static_cast<std::size_t>(number)]) continue;
      findings.push_back({file.path, start.at,
                          "the text of message " + std::to_string(number) + " (slot " +
                              std::to_string(start.slot) + ") has no record in MESSAGE.CTL"});
    }
  }
}

// Each way out adds at most one finding, going from the name, to the file's ownership, to its
// content, and last to how the content agrees with the base.
void CheckJournal(const std::string& areaDirectory, const ControlReading& control,
                  std::vector<CheckFinding>& findings) {
  const std::string journalPath = JournalPath(control.path);
  const NameKind kind = KindOfName(journalPath);
  if (kind == NameKind::kNothing) return;
  if (kind == NameKind::kUnreachableLink && FoundNotOwn(journalPath, LinkRule::kNever, findings)) {
    return;
  }
  if (kind != NameKind::kRegular) {
    findings.push_back(
        {journalPath, 0, NotRegularWords(kind) + "; the next run cannot keep its journal there"});
    return;
  }
  // Here a refusal ends the check, unlike for MESSAGE.CTL and the message files, which are read
  // all the same.
  if (FoundNotOwn(journalPath, LinkRule::kNever, findings)) return;
  std::optional<UpdateFile> opened = UpdateFile::OpenIfThere(journalPath, Access::kRead);
  // The journal may have gone since its kind was looked up, and a missing journal is no finding.
  if (!opened) return;
  // The identity of MESSAGE.CTL is set only when it was read, hence the test of regular first.
  if (control.regular && opened->identity() == control.identity) {
    findings.push_back(
        {journalPath, 0,
         RefusedWords(std::string(kJournalName) + " is the same file as " + kControlName)});
    return;
  }
  const JournalReading journal = ReadJournal(*opened);
  // An empty journal and an emptied one pass in silence. Only bytes that make no whole journal are
  // worth a line, and that line is a note, so Disagreements does not count it.
  if (!journal.whole) {
    // An emptied journal is the commit of the last message of a run that had more to write.
    if (journal.size > 0 && !journal.emptied) {
      findings.push_back({journalPath, 0,
                          Count(static_cast<long>(journal.size), "byte", "bytes") +
                              " of a journal that was never completely written; the next run "
                              "ignores it",
                          /*note=*/true});
    }
    return;
  }
  const std::string number = std::to_string(journal.plan.number);
  const std::string left = "left by a run that died entering message " + number;
  if (!control.regular) {
    findings.push_back(
        {journalPath, 0, left + "; there is no regular MESSAGE.CTL to compare it with"});
    return;
  }
  const std::string messagePath =
      ResolveDosPath(MessagePath(areaDirectory, journal.plan.messageFileName));
  // Both files are held to the rules that CheckControlFile and CheckMessageFiles apply to them.
  // The first refusal settles what the next run does, so the journal is then not judged against
  // the files.
  for (const auto& [path, rule] :
       {std::pair{control.path, LinkRule::kTrusted}, std::pair{messagePath, LinkRule::kNever}}) {
    const std::string refusal = NotOwnFileWords(path, rule);
    if (refusal.empty()) continue;
    findings.push_back({journalPath, 0, left + "; the next run refuses the base: " + refusal});
    return;
  }
  const JournalStanding standing =
      JudgeJournal(journalPath, journal.plan, control.path, messagePath);
  // A disagreement is tested first, because it makes the next run refuse the base whether or not
  // the message is whole.
  if (!standing.disagreement.empty()) {
    findings.push_back({journalPath, 0,
                        left + "; the files disagree with it: the next run refuses the base: " +
                            standing.disagreement});
  } else if (standing.messageWhole) {
    findings.push_back({journalPath, 0,
                        left + " before its report; message " + number +
                            " is whole in the files: the next run finishes it"});
  } else {
    findings.push_back(
        {journalPath, 0,
         left + "; the files agree with it: the next run rolls message " + number + " back"});
  }
}

int AreaCheck::Disagreements() const {
  return static_cast<int>(std::count_if(findings.begin(), findings.end(),
                                        [](const CheckFinding& f) { return !f.note; }));
}

// Taken as the remainder, so that the two counts add up to the number of findings.
int AreaCheck::Notes() const { return static_cast<int>(findings.size()) - Disagreements(); }

// MESSAGE.CTL is read first because the later steps need its path, identity and numbers. The
// journal is then compared with it, and the message files are judged each alone and then against
// the records. The steps share one list of findings, and a finding in one step does not keep the
// later ones from running, except when the area's directory itself is not there.
AreaCheck CheckMessageArea(const std::string& areaDirectory) {
  AreaCheck check;
  check.directory = ResolveDosPath(areaDirectory);
  std::vector<CheckFinding>& findings = check.findings;
  if (!DirectoryExists(check.directory)) {
    findings.push_back({check.directory, 0, NotDirectoryWords(KindOfName(check.directory))});
    return check;
  }
  // Lives to the end of the function, so that the reads of the control file, the journal and the
  // message files are all made under it; it has to come before the first of them.
  const ActingAsOwner owner(areaDirectory + kControlFileName);
  const ControlReading control =
      CheckControlFile(ResolveDosPath(areaDirectory + kControlFileName), findings);
  check.records = control.records;
  CheckJournal(areaDirectory, control, findings);

  const std::string messagesDir = ResolveDosPath(areaDirectory + "\\GTMSGS");
  const NameKind messagesKind = KindOfName(messagesDir);
  if (messagesKind == NameKind::kNothing) {
    // Only real messages count: an area holding just the seed record has no texts, so a missing
    // GTMSGS is no finding there.
    const long messages = std::count_if(control.numbers.begin(), control.numbers.end(),
                                        [](int number) { return number >= 1; });
    if (messages > 0) {
      findings.push_back({messagesDir, 0,
                          "no such directory: the texts of " +
                              Count(messages, "recorded message", "recorded messages") +
                              " are missing"});
    }
  } else if (!DirectoryExists(messagesDir)) {
    findings.push_back({messagesDir, 0, NotDirectoryWords(messagesKind)});
  } else {
    const std::vector<MessageFileReading> files = CheckMessageFiles(messagesDir, findings);
    // The comparisons need the complete list, so the files are all read before the first of them
    // starts.
    CheckFilesApart(control, files, findings);
    for (const MessageFileReading& file : files) CheckSlots(file, findings);
    CheckRecordsAgainstTexts(control, files, findings);
  }

  // MESSAGE.CTL first, then the journal, then GTMSGS and its files; each file's by offset.
  const std::string journalPath = JournalPath(control.path);
  const auto rank = [&](const CheckFinding& f) {
    // Matching by path works because the findings carry the same strings, control.path and what
    // JournalPath makes of it. Whatever is left belongs to GTMSGS.
    return f.file == control.path ? 0 : f.file == journalPath ? 1 : 2;
  };
  // Stable, so that findings at the same offset of one file keep the order in which the checks
  // made them.
  std::stable_sort(findings.begin(), findings.end(),
                   [&](const CheckFinding& a, const CheckFinding& b) {
                     if (rank(a) != rank(b)) return rank(a) < rank(b);
                     // The names begin with five digits padded with zeros, so comparing them as
                     // text puts the message files in number order.
                     if (a.file != b.file) return a.file < b.file;
                     return a.offset < b.offset;
                   });
  return check;
}

std::string FindingLine(const CheckFinding& finding) {
  // The path is made printable before it is shortened, so that the limit applies to the text as
  // shown.
  return ShortenedInMiddle(PrintableText(finding.file), kReportPathLimit) + " at offset " +
         std::to_string(finding.offset) + ": " + (finding.note ? "note: " : "") +
         PrintableText(finding.words);
}

}  // namespace telvo
