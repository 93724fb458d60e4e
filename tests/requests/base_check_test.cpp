// The checks of telvo --check on small message areas in real files: a whole base, each kind of
// damage, the journal a dead run leaves, and that checking changes no byte of the area.
#include "requests/base_check.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/files/record_file.h"
#include "requests/message_journal.h"
#include "support/host_files.h"

namespace telvo {
namespace {

namespace fs = std::filesystem;
using test::HostFiles;
using test::HostRecord;
using test::ReadBytes;
using test::WriteBytes;

// The text of message m: its start-of-message line and one line of its own.
std::string Text(int m) {
  // The digit is the message's slot in its file, counted from 0: message 1 gives 0, message 10
  // gives 9 and message 11 starts again at 0. A text is 18 bytes long for a one-digit number and
  // 19 for a two-digit one, which is what the offsets below add up.
  return "\x18SOM" + std::to_string((m - 1) % 10) + "\r\nMessage " + std::to_string(m) + "\r\n";
}

// Ten messages share a file, so the number is divided by ten and rounded up: 10 gives 00001.MES,
// 11 gives 00002.MES and 32767 gives 03277.MES.
std::string FileName(int m) {
  char name[16];
  std::snprintf(name, sizeof name, "%05d.MES", (m + 9) / 10);
  return name;
}

// Both ends are included; a first above last gives an empty list.
std::vector<int> Range(int first, int last) {
  std::vector<int> numbers;
  for (int m = first; m <= last; ++m) numbers.push_back(m);
  return numbers;
}

// The records stand in the order given, with nothing sorted or dropped, so a case can put a number
// twice, out of order or out of range.
std::string Records(const std::vector<int>& numbers) {
  std::string out;
  for (int number : numbers) out += HostRecord(number);
  return out;
}

// The file is read whole and written anew with the bytes at its end. A missing file counts as
// empty, so appending nothing to it still creates it, which EmptyMessageFile relies on.
void Append(const fs::path& file, const std::string& bytes) {
  WriteBytes(file, (fs::exists(file) ? ReadBytes(file) : std::string()) + bytes);
}

// MESSAGE.CTL with the records of numbers, and the texts of messages appended to their files in
// the order given.
void WriteBase(const HostFiles& host, const std::vector<int>& numbers,
               const std::vector<int>& texts) {
  // The control file is replaced while the message files only grow, so bytes a case put into a
  // message file beforehand stay in front of the texts.
  WriteBytes(host.control(), Records(numbers));
  for (int m : texts) Append(host.messages() / FileName(m), Text(m));
}

// Where the text of message m begins when its file holds the texts before it in order.
off_t OffsetOf(int m) {
  off_t at = 0;
  // The loop starts at the first message of the file: for 13 that is 12 / 10 * 10 + 1 = 11, so the
  // texts of 11 and 12 are added, 19 + 19 = 38. In the whole base OffsetOf(13) is therefore the
  // end of 00002.MES.
  for (int k = (m - 1) / 10 * 10 + 1; k < m; ++k) at += static_cast<off_t>(Text(k).size());
  return at;
}

// The whole base most cases start from: messages 1 to 12 in 00001.MES and 00002.MES.
void WholeBase(const HostFiles& host) { WriteBase(host, Range(1, 12), Range(1, 12)); }

// A whole journal of the run that was entering message 13 into the whole base, as it stands
// once the journal is on disk and before the run changed anything.
void WriteJournalOf13(const HostFiles& host) {
  // The plan records lengths as they are at the call, so a case must build the base first
  // (file_size throws when 00002.MES is missing) and change the files only afterwards.
  JournalPlan plan;
  plan.number = 13;
  plan.messageFileName = "00002.MES";
  plan.controlLength = 12 * kRecordSize;
  const std::string record = HostRecord(13);
  std::copy(record.begin(), record.end(), plan.record.begin());
  plan.messageLength = static_cast<off_t>(fs::file_size(host.messages() / "00002.MES"));
  // The new text is to start right at the end of the file, 38 bytes in, so both fields hold the
  // same number.
  plan.appendAt = plan.messageLength;
  JournalWriter journal(JournalPath(host.control().string()));
  // The text goes between BeginMessage and EndMessage, and Finish comes last; the test
  // DisagreementIsTheNextRunsOwn asserts that ReadJournal finds the result whole.
  journal.BeginMessage(plan);
  journal.Write(Text(13));
  journal.EndMessage();
  journal.Finish();
}

// One finding the check must give. The test compares it with the finding at the same position, so
// the order of a case's list matters as much as its content.
struct Expected {
  std::string file;  // relative to the area's directory; "" for the directory itself
  off_t offset;
  std::string words;  // ending in "...": the words begin so
  // A note is counted by Notes() and left out of Disagreements().
  bool note = false;
};

// One row of the parameterised test: make turns a fresh host into the area to check, and the other
// fields say what CheckMessageArea must return for it.
struct CheckCase {
  std::string name;
  // It returns void, which the ASSERT macros inside some of the cases need.
  std::function<void(const HostFiles&)> make;
  // Counts whole 128-byte records, including those with a bad number; a part of a record at the
  // end is not counted, and a missing or non-regular control file gives 0.
  long records;
  std::vector<Expected> findings;
};

// GoogleTest finds this through the parameter's namespace and prints the case's name in a failure
// instead of the bytes of the struct.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

// These names are relative to the area's directory, as Expected::file needs them; the test body
// puts host.area() in front.
const std::string kCtl = "MESSAGE.CTL";
const std::string kFile1 = "GTMSGS/00001.MES";
const std::string kFile2 = "GTMSGS/00002.MES";
const std::string kJournal = "TELVO.JNL";

// Findings are listed in the order the check reports them: the control file, then the journal,
// then the message files by name and offset. Offsets into message files come from OffsetOf, so
// they follow a change of Text, while those into MESSAGE.CTL are a count of records times 128.
std::vector<CheckCase> Cases() {
  return {
      {"WholeBase", WholeBase, 12, {}},
      {"SeedOfAnEmptyBase",
       [](const HostFiles& host) { WriteBytes(host.control(), std::string(128, '\0')); },
       1,
       {}},
      {"SeedThenMessages",
       [](const HostFiles& host) {
         // Number 0 is accepted as the first record. It counts as a record but needs no text, so
         // only 1 and 2 get one.
         WriteBase(host, {0, 1, 2}, {1, 2});
       },
       3,
       {}},
      {"RecordOfZeros",
       [](const HostFiles& host) {
         // The zeros become record 13 at offset 12 * 128 = 1536. No text of message 13 exists, so
         // the record is the only finding.
         WholeBase(host);
         Append(host.control(), std::string(128, '\0'));
       },
       13,
       {{kCtl, 12 * 128, "record 13 is all zeros: no message number"}}},
      {"RecordOfZerosAfterItsText",
       [](const HostFiles& host) {
         // Here text 13 does exist, and a record without a number cannot account for it, so the
         // text is a second finding.
         WriteBase(host, Range(1, 12), Range(1, 13));
         Append(host.control(), std::string(128, '\0'));
       },
       13,
       {{kCtl, 12 * 128, "record 13 is all zeros: no message number"},
        {kFile2, OffsetOf(13), "the text of message 13 (slot 2) has no record in MESSAGE.CTL"}}},
      {"GarbledLastNumber",
       [](const HostFiles& host) {
         // Twelve texts stay while the last record now says 3. That number is not above 11, so it
         // is refused, and message 12 is left without a record.
         WholeBase(host);
         WriteBytes(host.control(), Records(Range(1, 11)) + HostRecord(3));
       },
       12,
       {{kCtl, 11 * 128, "record 12 holds message 3, not above the 11 of record 11"},
        {kFile2, OffsetOf(12), "the text of message 12 (slot 1) has no record in MESSAGE.CTL"}}},
      {"NumberOutsideTheRange",
       [](const HostFiles& host) {
         // The number is held as a signed 16-bit value, so 40000 reads back as 40000 - 65536 =
         // -25536.
         WholeBase(host);
         WriteBytes(host.control(), Records(Range(1, 11)) + HostRecord(40000));
       },
       12,
       {{kCtl, 11 * 128, "record 12 holds message number -25536, outside 1 to 32767"},
        {kFile2, OffsetOf(12), "the text of message 12 (slot 1) has no record in MESSAGE.CTL"}}},
      {"ZeroOnlyAsTheFirstRecord",
       [](const HostFiles& host) {
         // A 0 after another record is out of range. The words expected are those for a number 0,
         // not the ones RecordOfZeros gets for a record of nothing but zeros.
         WriteBase(host, {1, 0}, {1});
       },
       2,
       {{kCtl, 128, "record 2 holds message number 0, outside 1 to 32767"}}},
      {"RestoredShorterControlFile",
       [](const HostFiles& host) { WriteBase(host, Range(1, 8), Range(1, 12)); },
       8,
       {{kFile1, OffsetOf(9), "the text of message 9 (slot 8) has no record in MESSAGE.CTL"},
        {kFile1, OffsetOf(10), "the text of message 10 (slot 9) has no record in MESSAGE.CTL"},
        {kFile2, OffsetOf(11), "the text of message 11 (slot 0) has no record in MESSAGE.CTL"},
        {kFile2, OffsetOf(12), "the text of message 12 (slot 1) has no record in MESSAGE.CTL"}}},
      {"SlotTwice",
       [](const HostFiles& host) {
         // The whole file is 38 bytes long, so the second text 12 starts at 38 and the first one
         // at 19. The copy is reported as a repeated slot only, not also as a text without a
         // record.
         WholeBase(host);
         Append(host.messages() / "00002.MES", Text(12));
       },
       12,
       {{kFile2, OffsetOf(13),
         "slot 1 a second time (its first start-of-message line is at offset " +
             std::to_string(OffsetOf(12)) + ")"}}},
      {"SlotsOutOfOrder",
       [](const HostFiles& host) {
         // Texts 1 to 8 fill 8 * 18 = 144 bytes, so text 10 stands at 144 and text 9, the one
         // reported, at 144 + 19 = 163. Both still match their records.
         WriteBase(host, Range(1, 12), {1, 2, 3, 4, 5, 6, 7, 8, 10, 9, 11, 12});
       },
       12,
       {{kFile1, OffsetOf(9) + static_cast<off_t>(Text(10).size()),
         "slot 8 after slot 9 (at offset " + std::to_string(OffsetOf(9)) +
             "): slots ascend in a message file"}}},
      {"TextWithoutRecord",
       [](const HostFiles& host) { WriteBase(host, Range(1, 12), Range(1, 13)); },
       12,
       {{kFile2, OffsetOf(13), "the text of message 13 (slot 2) has no record in MESSAGE.CTL"}}},
      {"RecordWithoutText",
       [](const HostFiles& host) { WriteBase(host, Range(1, 13), Range(1, 12)); },
       13,
       {{kCtl, 12 * 128,
         "record 13 holds message 13, but 00002.MES has no start-of-message line of slot 2"}}},
      {"RecordWithoutMessageFile",
       [](const HostFiles& host) { WriteBase(host, Range(1, 11), Range(1, 10)); },
       11,
       {{kCtl, 10 * 128, "record 11 holds message 11, but its message file 00002.MES is missing"}}},
      {"ControlFileNotWholeRecords",
       [](const HostFiles& host) {
         // The 12 records take 1536 bytes and the 20 stray ones make 1556; the finding points at
         // 1536, where the whole records end.
         WholeBase(host);
         Append(host.control(), std::string(20, 'x'));
       },
       12,
       {{kCtl, 12 * 128,
         "a part of a record, 20 bytes: the file's 1556 bytes are not a whole number of "
         "128-byte records"}}},
      {"ControlFileEmpty",
       [](const HostFiles& host) { WriteBytes(host.control(), ""); },
       0,
       {{kCtl, 0, "no record (an empty base holds one record, numbered 0)"}}},
      {"ControlFileMissing",
       [](const HostFiles& host) {
         // This call is here for text 1; the empty control file it also writes is removed by the
         // next statement, which leaves the text without a record.
         WriteBase(host, {}, {1});
         fs::remove(host.control());
       },
       0,
       {{kCtl, 0, "no such file (a message area has one, with at least one record)"},
        {kFile1, 0, "the text of message 1 (slot 0) has no record in MESSAGE.CTL"}}},
      {"ControlFileNotRegular",
       [](const HostFiles& host) {
         // mkfifo fails on a name that exists, so the control file has to go first. Opening a FIFO
         // to read blocks until a writer comes, so a check that opened it would hang here.
         fs::remove(host.control());
         ASSERT_EQ(mkfifo(host.control().c_str(), 0600), 0);
       },
       0,
       {{kCtl, 0, "not a regular file (never opened)"}}},
      {"FifoMessageFile",
       [](const HostFiles& host) {
         // Only texts 1 to 10 are written, which keeps the name 00002.MES free for the FIFO.
         // Records 11 and 12 then bring no findings of their own: the one on the file stands for
         // them.
         WriteBase(host, Range(1, 12), Range(1, 10));
         ASSERT_EQ(mkfifo((host.messages() / "00002.MES").c_str(), 0600), 0);
       },
       12,
       {{kFile2, 0, "not a regular file (never opened)"}}},
      {"MessageFileLinkToNothing",
       [](const HostFiles& host) {
         // As in FifoMessageFile, the name 00002.MES must still be free when the link is made.
         WriteBase(host, Range(1, 12), Range(1, 10));
         fs::create_symlink("/nonexistent/00002.MES", host.messages() / "00002.MES");
       },
       12,
       {{kFile2, 0, "a symbolic link to nothing"}}},
      {"BytesBeforeTheFirstText",
       [](const HostFiles& host) {
         // The stray bytes must go in before WholeBase, which appends its texts behind them. Those
         // texts are still matched with their records.
         Append(host.messages() / "00002.MES", "stray\r\n");
         WholeBase(host);
       },
       12,
       {{kFile2, 0, "7 bytes before the first start-of-message line"}}},
      {"MessageFileWithoutText",
       [](const HostFiles& host) {
         // 00003.MES would hold messages 21 to 30, for which there is no record, so its bytes are
         // judged without any text being missed.
         WholeBase(host);
         Append(host.messages() / "00003.MES", "abc");
       },
       12,
       {{"GTMSGS/00003.MES", 0, "3 bytes and no start-of-message line"}}},
      // The host drops NULs: they are no text, before a start-of-message line or alone.
      {"NulsBeforeTheFirstText",
       [](const HostFiles& host) {
         // Written before the base so that the NULs stand in front of text 11.
         Append(host.messages() / "00002.MES", std::string(2, '\0'));
         WholeBase(host);
       },
       12,
       {}},
      {"PaddingOnly",
       [](const HostFiles& host) {
         WholeBase(host);
         Append(host.messages() / "00003.MES", "\x1A");
         // The NULs need the counted constructor, since a plain literal would be taken to end at
         // the first one.
         Append(host.messages() / "00004.MES", std::string(3, '\0') + "\x1A\x1A");
       },
       12,
       {}},
      // Where the host stops reading: before a message, or too far before the end for the next
      // text to be appended at it.
      {"CtrlZBeforeAText",
       [](const HostFiles& host) {
         // The Ctrl-Z stands at 19, after text 11, and with CR LF takes 3 bytes, so text 12 starts
         // at 22. That text still counts as present for record 12, and the Ctrl-Z is the only
         // finding.
         WriteBase(host, Range(1, 12), Range(1, 11));
         Append(host.messages() / "00002.MES", "\x1A\r\n");
         Append(host.messages() / "00002.MES", Text(12));
       },
       12,
       {{kFile2, OffsetOf(12),
         "a Ctrl-Z before the start-of-message line of slot 1 at offset " +
             std::to_string(OffsetOf(12) + 3) +
             ": the host stops reading at it, so that message is never read; the next run "
             "refuses the file"}}},
      {"CtrlZInMidFile",
       [](const HostFiles& host) {
         WholeBase(host);
         // The Ctrl-Z and 200 more bytes make the 201 of the finding, which starts at 38, the end
         // of text 12.
         Append(host.messages() / "00002.MES", "\x1A" + std::string(200, 'x'));
       },
       12,
       {{kFile2, OffsetOf(13),
         "a Ctrl-Z 201 bytes before the end of the file: the host stops reading at it, so a "
         "message appended after it would never be read; the next run refuses the file"}}},
      {"EmptyMessageFile",
       [](const HostFiles& host) {
         WholeBase(host);
         Append(host.messages() / "00003.MES", "");
       },
       12,
       {}},
      {"LowerCaseMessageFileName",
       [](const HostFiles& host) {
         // Leaving out texts 11 and 12 keeps an upper-case 00002.MES from existing beside the
         // lower-case one. The extra text 13 forces a finding, which must show the name as spelled
         // on disk.
         WriteBase(host, Range(1, 12), Range(1, 10));
         WriteBytes(host.messages() / "00002.mes", Text(11) + Text(12) + Text(13));
       },
       12,
       {{"GTMSGS/00002.mes", OffsetOf(13),
         "the text of message 13 (slot 2) has no record in MESSAGE.CTL"}}},
      {"MessagesDirectoryMissing",
       [](const HostFiles& host) {
         // With the whole directory gone, one finding gives the count of messages instead of one
         // finding for each record.
         WholeBase(host);
         fs::remove_all(host.messages());
       },
       12,
       {{"GTMSGS", 0, "no such directory: the texts of 12 recorded messages are missing"}}},
      {"MessagesDirectoryMissingFromAnEmptyBase",
       [](const HostFiles& host) {
         // The only record is the seed, which has no text, so nothing is missing without the
         // directory.
         WriteBytes(host.control(), std::string(128, '\0'));
         fs::remove_all(host.messages());
       },
       1,
       {}},
      {"AreaDirectoryMissing",
       [](const HostFiles& host) { fs::remove_all(host.area()); },
       0,
       {{"", 0, "no such directory"}}},
      {"JournalLeftAndAgreeing",
       [](const HostFiles& host) {
         WholeBase(host);
         WriteJournalOf13(host);
         // Nine bytes are the start-of-message line, 7 with its CR LF, and "Me". The line is
         // complete, so the check also sees a slot 2 without a record.
         Append(host.messages() / "00002.MES", Text(13).substr(0, 9));  // died while copying
       },
       12,
       {{kJournal, 0,
         "left by a run that died entering message 13; the files agree with it: the next run "
         "rolls message 13 back"},
        {kFile2, OffsetOf(13), "the text of message 13 (slot 2) has no record in MESSAGE.CTL"}}},
      {"JournalLeftWithItsRecordWritten",
       [](const HostFiles& host) {
         WholeBase(host);
         WriteJournalOf13(host);
         // Text and record go in after the journal, whose lengths must be those from before the
         // message. With both there, the text has its record and only the journal is reported.
         Append(host.messages() / "00002.MES", Text(13));
         Append(host.control(), HostRecord(13));  // died before the journal was emptied
       },
       13,
       {{kJournal, 0,
         "left by a run that died entering message 13 before its report; message 13 is whole in "
         "the files: the next run finishes it"}}},
      {"JournalLeftAndDisagreeing",
       [](const HostFiles& host) {
         WholeBase(host);
         WriteJournalOf13(host);
         // These bytes stand at 38, where the journal has text 13 begin. They follow a
         // start-of-message line, so the message file itself gives no finding.
         Append(host.messages() / "00002.MES", "written by someone else\r\n");
       },
       12,
       {{kJournal, 0,
         "left by a run that died entering message 13; the files disagree with it: the next "
         "run refuses the base: 00002.MES at offset ..."}}},
      {"JournalHalfWritten",
       [](const HostFiles& host) {
         WholeBase(host);
         WriteJournalOf13(host);
         fs::resize_file(JournalPath(host.control().string()), 100);
       },
       12,
       {{kJournal, 0,
         "100 bytes of a journal that was never completely written; the next run ignores it",
         /*note=*/true}}},
      {"JournalLeftWithoutItsControlFile",
       [](const HostFiles& host) {
         WholeBase(host);
         WriteJournalOf13(host);
         // Removed last, because the journal was to be written for a base that was still whole.
         // Without any record the 12 texts are then reported one by one.
         fs::remove(host.control());
       },
       0,
       {{kCtl, 0, "no such file (a message area has one, with at least one record)"},
        {kJournal, 0,
         "left by a run that died entering message 13; there is no regular MESSAGE.CTL to "
         "compare it with"},
        {kFile1, OffsetOf(1), "the text of message 1 (slot 0) has no record in MESSAGE.CTL"},
        {kFile1, OffsetOf(2), "..."},
        {kFile1, OffsetOf(3), "..."},
        {kFile1, OffsetOf(4), "..."},
        {kFile1, OffsetOf(5), "..."},
        {kFile1, OffsetOf(6), "..."},
        {kFile1, OffsetOf(7), "..."},
        {kFile1, OffsetOf(8), "..."},
        {kFile1, OffsetOf(9), "..."},
        {kFile1, OffsetOf(10), "..."},
        {kFile2, OffsetOf(11), "..."},
        {kFile2, OffsetOf(12), "..."}}},
      {"JournalEmpty",
       [](const HostFiles& host) {
         WholeBase(host);
         // An emptied journal is what a finished run leaves, so it is neither a disagreement nor a
         // note.
         WriteBytes(host.area() / kJournal, "");
       },
       12,
       {}},
      {"JournalNotRegular",
       [](const HostFiles& host) {
         WholeBase(host);
         ASSERT_EQ(mkfifo((host.area() / kJournal).c_str(), 0600), 0);
       },
       12,
       {{kJournal, 0,
         "not a regular file (never opened); the next run cannot keep its journal "
         "there"}}},
  };
}

// Every name below dir with its bytes (a regular file) or its kind: what a check must not change.
std::map<std::string, std::string> Contents(const fs::path& dir) {
  // Only regular files are read; reading a FIFO would block, and a link to nothing has no bytes,
  // so such entries are recorded by their kind. Directories are entered too, so one that appears
  // or vanishes shows up in the comparison.
  std::map<std::string, std::string> contents;
  // The directory iterator would throw on a missing directory.
  if (!fs::exists(dir)) return contents;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    const std::string name = fs::relative(entry.path(), dir).string();
    contents[name] =
        entry.is_regular_file()
            ? ReadBytes(entry.path())
            : "<kind " + std::to_string(static_cast<int>(entry.symlink_status().type())) + ">";
  }
  return contents;
}

// The fixture holds no state; it only ties the test to its CheckCase parameter.
class BaseCheckTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(BaseCheckTest, FindsEachDisagreementAndChangesNothing) {
  const CheckCase& c = GetParam();
  HostFiles host;
  c.make(host);
  // Taken after make and before the check, so a difference at the end can only come from the
  // check. It covers the whole host directory, not just the area.
  const auto before = Contents(host.dir.path());

  const AreaCheck check = CheckMessageArea(host.area().string());

  EXPECT_EQ(check.directory, host.area().string());
  EXPECT_EQ(check.records, c.records);
  // Fatal, because the loop below indexes both lists by the same i. The lambda runs only on
  // failure and lists the findings that were given.
  ASSERT_EQ(check.findings.size(), c.findings.size()) << [&] {
    std::string shown;
    for (const CheckFinding& f : check.findings) shown += "\n" + FindingLine(f);
    return shown;
  }();
  for (std::size_t i = 0; i < c.findings.size(); ++i) {
    const Expected& want = c.findings[i];
    const CheckFinding& got = check.findings[i];
    // Joining an empty name would add a trailing slash and no longer equal the directory's own
    // path.
    const fs::path file = want.file.empty() ? host.area() : host.area() / want.file;
    EXPECT_EQ(got.file, file.string()) << i;
    EXPECT_EQ(got.offset, want.offset) << i << ": " << got.words;
    if (want.words.ends_with("...")) {
      // The three dots are cut off and the rest must be a prefix; words that are just "..."
      // therefore accept any text, while file and offset are still compared.
      EXPECT_TRUE(got.words.starts_with(want.words.substr(0, want.words.size() - 3)))
          << i << ": " << got.words;
    } else {
      EXPECT_EQ(got.words, want.words) << i;
    }
    EXPECT_EQ(got.note, want.note) << i;
  }
  int notes = 0;
  for (const Expected& want : c.findings) notes += want.note ? 1 : 0;
  EXPECT_EQ(check.Notes(), notes);
  // Notes and disagreements together make up the whole list, so a finding with the wrong mark
  // changes both counts.
  EXPECT_EQ(check.Disagreements(), static_cast<int>(c.findings.size()) - notes);
  EXPECT_EQ(Contents(host.dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Areas, BaseCheckTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<CheckCase>& param) {
                           // GoogleTest makes the name part of the test's name, so it must be
                           // unique among the cases and hold only letters, digits and underscores.
                           return param.param.name;
                         });

// The disagreement a journal's finding gives is the one the next run would refuse the base with.
TEST(BaseCheckJournal, DisagreementIsTheNextRunsOwn) {
  HostFiles host;
  WholeBase(host);
  WriteJournalOf13(host);
  Append(host.messages() / "00002.MES", "written by someone else\r\n");
  const std::string journalPath = JournalPath(host.control().string());
  const JournalReading journal = ReadJournal(journalPath);
  // The comparison needs a complete journal; JournalHalfWritten shows that another one is ignored
  // and gives no disagreement.
  ASSERT_TRUE(journal.whole);
  const std::string own = JudgeJournal(journalPath, journal, host.control().string(),
                                       {(host.messages() / "00002.MES").string()})
                              .disagreement;
  // An empty text here would let the ends_with below pass without comparing any reason.
  ASSERT_FALSE(own.empty());

  const AreaCheck check = CheckMessageArea(host.area().string());

  ASSERT_FALSE(check.findings.empty());
  // The control file is intact, so the journal's finding comes first.
  EXPECT_TRUE(check.findings[0].words.ends_with("refuses the base: " + own))
      << check.findings[0].words;
}

// Messages of a base's last file: the slots past message 32767 can have no record.
TEST(BaseCheckTexts, NoRecordCanHoldATextPastTheLastNumber) {
  HostFiles host;
  WriteBytes(host.control(), HostRecord(32767));
  // Both texts belong in this file: 32767 has slot 32766 % 10 = 6 and 32768 has slot 7. The first
  // has its record; the second is one past the largest number allowed.
  WriteBytes(host.messages() / "03277.MES", Text(32767) + Text(32768));

  const AreaCheck check = CheckMessageArea(host.area().string());

  ASSERT_EQ(check.findings.size(), 1u);
  EXPECT_EQ(check.findings[0].words,
            "the text of message 32768 (slot 7) has no record in MESSAGE.CTL");
}

// A control file longer than any base: the records past the 32768 a base holds (the seed and
// messages 1 to 32767) are one finding, and none of them is judged on its own.
TEST(BaseCheckRecords, RecordsPastTheLastNumberAreOneFinding) {
  HostFiles host;
  // The seed record; with the 32767 messages it fills the 32768 records a base can hold.
  std::string control(128, '\0');
  for (int m = 1; m <= 32767; ++m) control += HostRecord(m);
  // Judged singly, these two would each be reported for a number not above the one before, so the
  // single finding shows that they were not.
  control += HostRecord(1) + HostRecord(1);
  WriteBytes(host.control(), control);
  fs::remove_all(host.messages());  // one finding for every text, not 32767

  const AreaCheck check = CheckMessageArea(host.area().string());

  // The count still includes the two extra records: 32768 + 2.
  EXPECT_EQ(check.records, 32770);
  ASSERT_EQ(check.findings.size(), 2u);
  EXPECT_EQ(check.findings[0].offset, 32768 * 128);
  EXPECT_EQ(check.findings[0].words,
            "2 records past the 32768 a message base can hold, not judged one by one");
  EXPECT_EQ(check.findings[1].words,
            "no such directory: the texts of 32767 recorded messages are missing");
}

// Every area line of GTMDIR.BBS, in order, with its number; other lines are passed over.
TEST(BaseCheckAreas, EveryListedArea) {
  HostFiles host;
  // The first line is passed over for its leading blank and the second for having no "~". In "7
  // ~/srv/x, seven" the blank after the 7 is not part of the number, and the directory ends at the
  // comma.
  host.dir.Write("GTMDIR.BBS", test::DosLines({"  ~C:\\OLD, leading blank", "01C:\\NOTILDE",
                                               "01~C:\\GT\\MAIN, Main", "7 ~/srv/x, seven",
                                               "02~C:\\GT\\LOCAL, Local"}));

  const std::vector<MessageAreaName> areas = ListedMessageAreas(host.host());

  ASSERT_EQ(areas.size(), 3u);
  EXPECT_EQ(areas[0].number, "01");
  EXPECT_EQ(areas[0].directory, "C:\\GT\\MAIN");
  EXPECT_EQ(areas[1].number, "7");
  EXPECT_EQ(areas[1].directory, "/srv/x");
  EXPECT_EQ(areas[2].number, "02");
  EXPECT_EQ(areas[2].directory, "C:\\GT\\LOCAL");
}

// A finding's line: the path with its control characters as glyphs, the offset, a note marked.
TEST(BaseCheckLines, PathOffsetAndWords) {
  EXPECT_EQ(FindingLine({"/srv/gt/MAIN/MESSAGE.CTL", 640, "record 6 is all zeros"}),
            "/srv/gt/MAIN/MESSAGE.CTL at offset 640: record 6 is all zeros");
  // The literal is split after \x1b because the b that follows is a hex digit and would be read as
  // part of the escape. The escape character is expected as a left arrow, the three UTF-8 bytes E2
  // 86 90, and the fourth field, true, brings the "note: " before the words.
  EXPECT_EQ(FindingLine({"/srv/a\x1b"
                         "b/TELVO.JNL",
                         0, "37 bytes", true}),
            "/srv/a\xE2\x86\x90"
            "b/TELVO.JNL at offset 0: note: 37 bytes");
}

}  // namespace
}  // namespace telvo
