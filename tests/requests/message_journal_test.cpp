// The roll-back journal and the checks around it, on real files through real requests: a journal
// left by a dead run puts the base back exactly when the files are as that run could have left
// them, and refuses the base otherwise; a base that disagrees with itself is refused before
// anything is written; a new message always starts a line.
#include "requests/message_journal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/files/record_file.h"
#include "requests/message_base.h"
#include "requests/send_request.h"
#include "support/host_files.h"
#include "util/crc64.h"

namespace telvo {
namespace {

namespace fs = std::filesystem;
using test::HostFiles;
using test::MakeRun;
using test::RaisedBy;

// Message 47 ends 00005.MES, followed by a Ctrl-Z that appending overwrites.
const std::string kEarlier = "\x18SOM6\r\nmessage 47\r\n";
const std::string kBefore = kEarlier + "\x1A";

// The base of a host after one clean run of requests (messages 48 on), and before it.
struct Reference {
  std::string controlBefore;
  std::string control;         // after
  std::string messages;        // 00005.MES after
  std::size_t secondText = 0;  // where message 49's text begins in it, when there is one
};

Reference CleanRun(int requests = 1) {
  HostFiles host;
  host.dir.Write("MAIN/GTMSGS/00005.MES", kBefore);
  Reference reference;
  reference.controlBefore = host.ControlBytes();
  RunContext run = MakeRun(host);
  RequestWriter writer;
  for (int i = 0; i < requests; ++i) SendRequest(writer, run, ParseTargetAddress("123/045"), "");
  FinishRun(writer, run);
  reference.control = host.ControlBytes();
  reference.messages = host.MessageBytes("00005.MES");
  reference.secondText = reference.messages.find("\x18SOM8");
  return reference;
}

// What the clean run's message changes, as its journal holds it.
JournalPlan PlanOf(const Reference& reference) {
  JournalPlan plan;
  plan.number = 48;
  plan.messageFileName = "00005.MES";
  plan.controlLength = static_cast<off_t>(reference.controlBefore.size());
  const std::string record = reference.control.substr(reference.controlBefore.size());
  std::copy(record.begin(), record.end(), plan.record.begin());
  plan.messageLength = static_cast<off_t>(kBefore.size());
  plan.appendAt = static_cast<off_t>(kEarlier.size());
  plan.overwritten = "\x1A";
  return plan;
}

// The text the clean run appended.
std::string TextOf(const Reference& reference) {
  return reference.messages.substr(kEarlier.size());
}

// What a dead run left: the files after it, made from the clean run's bytes.
struct LeftCase {
  const char* name;
  std::function<std::string(const Reference&)> messages;
  std::function<std::string(const Reference&)> control;
  enum Outcome { kRolledBack, kFinished, kRefused } outcome;
  // kRolledBack: the base put back as before the message; kFinished: the message, whole, kept and
  // committed; kRefused: the journal disagrees and the base is refused unchanged
};
constexpr auto kRolledBack = LeftCase::kRolledBack;
constexpr auto kFinished = LeftCase::kFinished;
constexpr auto kRefused = LeftCase::kRefused;

void PrintTo(const LeftCase& c, std::ostream* os) { *os << c.name; }

std::string Unchanged(const Reference&) { return kBefore; }
std::string ControlBefore(const Reference& r) { return r.controlBefore; }
std::string ControlAfter(const Reference& r) { return r.control; }

class LeftJournal : public ::testing::TestWithParam<LeftCase> {};

TEST_P(LeftJournal, IsRolledBackExactlyOrRefusesTheBaseUnchanged) {
  const LeftCase& c = GetParam();
  const Reference reference = CleanRun();
  HostFiles host;
  const std::string journalPath = (host.area() / kJournalName).string();
  {
    JournalWriter journal(journalPath);
    journal.BeginMessage(PlanOf(reference));
    journal.Write(TextOf(reference));
    journal.EndMessage();
    journal.Finish();
  }
  host.dir.Write("MAIN/GTMSGS/00005.MES", c.messages(reference));
  host.dir.Write("MAIN/MESSAGE.CTL", c.control(reference));
  const std::string messagesLeft = host.MessageBytes("00005.MES");
  const std::string controlLeft = host.ControlBytes();

  RunContext run = MakeRun(host);

  RequestWriter writer;
  if (c.outcome == kRolledBack) {
    test::SendNow(writer, run, "123/045", "");
    EXPECT_EQ(host.MessageBytes("00005.MES"), reference.messages);
    EXPECT_EQ(host.ControlBytes(), reference.control);
    ASSERT_EQ(writer.repairs.size(), 1u);
    EXPECT_TRUE(writer.repairs[0].first.starts_with("Cut back an unfinished message #48 ("))
        << writer.repairs[0].first;
    EXPECT_FALSE(fs::exists(journalPath));  // removed at the run's commit
  } else if (c.outcome == kFinished) {
    // The dead run's message stays as it was; this run's follows it as message 49.
    test::SendNow(writer, run, "123/045", "");
    EXPECT_EQ(writer.messageNumber, 49);
    const std::string messages = host.MessageBytes("00005.MES");
    const std::string control = host.ControlBytes();
    EXPECT_EQ(messages.substr(0, reference.messages.size()), reference.messages);
    EXPECT_TRUE(messages.substr(reference.messages.size()).starts_with("\x18SOM8\r\n"));
    EXPECT_EQ(control.substr(0, reference.control.size()), reference.control);
    EXPECT_EQ(control.size(), reference.control.size() + 128);
    ASSERT_EQ(writer.repairs.size(), 1u);
    EXPECT_EQ(writer.repairs[0].first,
              "Finished Msg #48 left by a run that ended before its report");
    EXPECT_FALSE(fs::exists(journalPath));
  } else {
    const RunError error = RaisedBy([&] { test::SendNow(writer, run, "123/045", ""); });
    EXPECT_EQ(error.status, kExitDataErr);
    EXPECT_TRUE(error.words.starts_with("Journal of an unfinished message disagrees with the base"))
        << error.words;
    EXPECT_NE(error.words.find("telvo --check"), std::string::npos) << error.words;
    EXPECT_EQ(host.MessageBytes("00005.MES"), messagesLeft);
    EXPECT_EQ(host.ControlBytes(), controlLeft);
    EXPECT_GT(fs::file_size(journalPath), 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    States, LeftJournal,
    ::testing::Values(
        LeftCase{"NothingWrittenYet", Unchanged, ControlBefore, kRolledBack},
        LeftCase{"HalfTheText",
                 [](const Reference& r) { return kEarlier + TextOf(r).substr(0, 40); },
                 ControlBefore, kRolledBack},
        // The first byte of the start-of-message line replaced the Ctrl-Z, the length kept.
        LeftCase{"TornOverTheCtrlZTail", [](const Reference&) { return kEarlier + "\x18"; },
                 ControlBefore, kRolledBack},
        LeftCase{"TheTextsLengthWithoutItsData",
                 [](const Reference& r) { return kEarlier + std::string(TextOf(r).size(), '\0'); },
                 ControlBefore, kRolledBack},
        LeftCase{"TheWholeTextWithoutItsRecord", [](const Reference& r) { return r.messages; },
                 ControlBefore, kRolledBack},
        LeftCase{"TheRecordsLengthWithoutItsData", [](const Reference& r) { return r.messages; },
                 [](const Reference& r) { return r.controlBefore + std::string(128, '\0'); },
                 kRolledBack},
        // Record and text whole: the host may have read it already, so it is finished.
        LeftCase{"TheWholeMessageBeforeItsCommit", [](const Reference& r) { return r.messages; },
                 ControlAfter, kFinished},
        // The record whole, the text's last sector lost: not whole, so put back.
        LeftCase{"TheRecordWithTheTextsEndLost",
                 [](const Reference& r) {
                   return r.messages.substr(0, 512) + std::string(r.messages.size() - 512, '\0');
                 },
                 ControlAfter, kRolledBack},
        // What the files hold now is not what the journal's run could have left.
        LeftCase{"TheHostAddedAMessageAfterIt",
                 [](const Reference& r) { return r.messages + "\x18SOM8\r\nhost\r\n"; },
                 [](const Reference& r) { return r.control + test::HostRecord(49); }, kRefused},
        LeftCase{"ARecordTheRunDidNotWrite", [](const Reference& r) { return r.messages; },
                 [](const Reference& r) { return r.controlBefore + test::HostRecord(48); },
                 kRefused},
        LeftCase{"AShorterControlFileFromABackup", Unchanged,
                 [](const Reference& r) { return r.controlBefore.substr(128); }, kRefused},
        LeftCase{"BytesTheRunDidNotWrite",
                 [](const Reference&) { return kEarlier + "\x18SOM7\r\nsomeone else's\r\n"; },
                 ControlBefore, kRefused},
        LeftCase{"AShorterMessageFile",
                 [](const Reference&) { return kEarlier.substr(0, kEarlier.size() - 4); },
                 ControlBefore, kRefused}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(LeftJournal, OneNeverCompletelyWrittenIsIgnored) {
  const Reference reference = CleanRun();
  HostFiles host;
  host.dir.Write("MAIN/GTMSGS/00005.MES", kBefore);
  const std::string journalPath = (host.area() / kJournalName).string();
  {
    JournalWriter journal(journalPath);
    journal.BeginMessage(PlanOf(reference));
    journal.Write(TextOf(reference));
    journal.EndMessage();
    journal.Finish();
  }
  // Cut anywhere, or one byte changed: never whole.
  const std::string whole = test::ReadBytes(journalPath);
  for (const std::string& broken :
       {whole.substr(0, whole.size() - 1), whole.substr(0, 200), std::string(whole.size(), '\0'),
        whole.substr(0, 300) + "x" + whole.substr(301)}) {
    test::WriteBytes(journalPath, broken);
    EXPECT_FALSE(ReadJournal(journalPath).whole);
  }
  RunContext run = MakeRun(host);
  RequestWriter writer;
  test::SendNow(writer, run, "123/045", "");
  EXPECT_EQ(host.MessageBytes("00005.MES"), reference.messages);
  EXPECT_EQ(host.ControlBytes(), reference.control);
  EXPECT_TRUE(writer.repairs.empty());
}

// A journal written over an emptied, longer one is whole at its own length; emptied in place it
// says nothing, and it is removed at the run's end only when the base's lock is free.
TEST(LeftJournal, WrittenOverALongerEmptiedOneAndRemovedOnlyUnderTheLock) {
  const Reference reference = CleanRun();
  HostFiles host;
  const std::string journalPath = (host.area() / kJournalName).string();
  test::WriteBytes(journalPath, std::string(8, '\0') + std::string(5000, 'x'));
  {
    JournalWriter journal(journalPath);
    journal.BeginMessage(PlanOf(reference));
    journal.Write(TextOf(reference));
    journal.EndMessage();
    journal.Finish();
    const JournalReading reading = ReadJournal(journalPath);
    EXPECT_TRUE(reading.whole);
    EXPECT_EQ(reading.plans.at(0).textLength, static_cast<off_t>(TextOf(reference).size()));
    journal.Empty();
  }
  const JournalReading emptied = ReadJournal(journalPath);
  EXPECT_FALSE(emptied.whole);
  EXPECT_TRUE(emptied.emptied);
  EXPECT_GT(emptied.size, 0);

  // The next run writes over it, and removes it at its commit, under the lock.
  RunContext run = MakeRun(host);
  RequestWriter writer;
  test::SendNow(writer, run, "123/045", "");
  EXPECT_GT(writer.messageNumber, 0);
  EXPECT_FALSE(fs::exists(journalPath));
}

TEST(LeftJournal, ReadsBackWhatWasWritten) {
  const Reference reference = CleanRun();
  HostFiles host;
  const std::string journalPath = (host.area() / kJournalName).string();
  const JournalPlan plan = PlanOf(reference);
  {
    JournalWriter journal(journalPath);
    journal.BeginMessage(plan);
    journal.Write(TextOf(reference));
    journal.EndMessage();
    journal.Finish();
    EXPECT_EQ(journal.plans().at(0).textLength, static_cast<off_t>(TextOf(reference).size()));
  }
  const JournalReading reading = ReadJournal(journalPath);
  ASSERT_TRUE(reading.whole);
  EXPECT_EQ(reading.plans.at(0).number, 48);
  EXPECT_EQ(reading.plans.at(0).messageFileName, "00005.MES");
  EXPECT_EQ(reading.plans.at(0).controlLength, plan.controlLength);
  EXPECT_EQ(reading.plans.at(0).record, plan.record);
  EXPECT_FALSE(reading.plans.at(0).createsMessageFile);
  EXPECT_EQ(reading.plans.at(0).messageLength, plan.messageLength);
  EXPECT_EQ(reading.plans.at(0).appendAt, plan.appendAt);
  EXPECT_EQ(reading.plans.at(0).overwritten, plan.overwritten);
  EXPECT_EQ(reading.plans.at(0).textLength, static_cast<off_t>(TextOf(reference).size()));
}

TEST(LeftJournal, AMessageFileTheDeadRunCreatedIsRemovedAgain) {
  HostFiles host;
  host.dir.Write("MAIN/MESSAGE.CTL", test::ControlFile(5, 50));  // message 51 opens 00006.MES
  RunContext clean = MakeRun(host);
  HostFiles reference;
  reference.dir.Write("MAIN/MESSAGE.CTL", test::ControlFile(5, 50));
  RunContext referenceRun = MakeRun(reference);
  RequestWriter referenceWriter;
  test::SendNow(referenceWriter, referenceRun, "123/045", "");

  JournalPlan plan;
  plan.number = 51;
  plan.messageFileName = "00006.MES";
  plan.controlLength = 5 * 128;
  plan.createsMessageFile = true;
  {
    JournalWriter journal((host.area() / kJournalName).string());
    journal.BeginMessage(plan);
    journal.Write(reference.MessageBytes("00006.MES"));
    journal.EndMessage();
    journal.Finish();
  }
  host.dir.Write("MAIN/GTMSGS/00006.MES", reference.MessageBytes("00006.MES").substr(0, 30));
  RequestWriter cleanWriter;
  test::SendNow(cleanWriter, clean, "123/045", "");
  EXPECT_EQ(host.MessageBytes("00006.MES"), reference.MessageBytes("00006.MES"));
  EXPECT_EQ(host.ControlBytes(), reference.ControlBytes());
  EXPECT_EQ(cleanWriter.repairs.size(), 1u);
}

// A base that disagrees with itself, before any journal: refused, nothing written.
struct RefusedCase {
  const char* name;
  std::function<void(const HostFiles&)> damage;
  const char* words;  // what the refusal says, after "Message base refused: "
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

std::string MessagesOf(int first, int last) {
  std::string text;
  for (int m = first; m <= last; ++m) {
    text += "\x18SOM" + std::to_string((m - 1) % 10) + "\r\nmessage " + std::to_string(m) + "\r\n";
  }
  return text;
}

class RefusedBase : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedBase, WritesNothingAndSaysWhatDisagrees) {
  const RefusedCase& c = GetParam();
  HostFiles host;
  host.dir.Write("MAIN/GTMSGS/00005.MES", MessagesOf(41, 47));
  c.damage(host);
  const auto snapshot = [&] {
    std::string all;
    for (const auto& entry : fs::recursive_directory_iterator(host.area())) {
      all += entry.path().string() + "\n";
      if (entry.is_regular_file() && !entry.is_symlink()) all += test::ReadBytes(entry.path());
    }
    return all;
  };
  const std::string before = snapshot();
  RunContext run = MakeRun(host);
  RequestWriter writer;
  const RunError error = RaisedBy([&] { test::SendNow(writer, run, "123/045", ""); });
  EXPECT_EQ(error.status, kExitDataErr) << error.words;
  EXPECT_TRUE(error.words.starts_with(std::string("Message base refused: ") + c.words))
      << error.words;
  EXPECT_TRUE(error.words.ends_with("(telvo --check reports the whole base)")) << error.words;
  EXPECT_EQ(snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Damage, RefusedBase,
    ::testing::Values(
        RefusedCase{"ARecordOfZeros",
                    [](const HostFiles& h) {
                      h.dir.Write("MAIN/MESSAGE.CTL",
                                  test::ControlFile(5, 47) + std::string(128, '\0'));
                    },
                    "the last record of MESSAGE.CTL holds message 0, not above the 47"},
        RefusedCase{"AGarbledLastNumber",
                    [](const HostFiles& h) {
                      h.dir.Write("MAIN/MESSAGE.CTL",
                                  test::ControlFile(4, 46) + test::HostRecord(5));
                    },
                    "the last record of MESSAGE.CTL holds message 5, not above the 46"},
        RefusedCase{
            "ARestoredShorterControlFile",
            [](const HostFiles& h) { h.dir.Write("MAIN/MESSAGE.CTL", test::ControlFile(5, 45)); },
            "00005.MES already holds a start-of-message line of slot 5"},
        RefusedCase{"ALeftoverWithoutAJournal",
                    [](const HostFiles& h) {
                      h.dir.Write("MAIN/GTMSGS/00005.MES",
                                  MessagesOf(41, 47) + "\x18SOM7\r\nhalf a mess");
                    },
                    "00005.MES already holds a start-of-message line of slot 7"},
        RefusedCase{"ALeftoverAfterAnEarlyCtrlZ",
                    [](const HostFiles& h) {
                      h.dir.Write("MAIN/GTMSGS/00005.MES", MessagesOf(41, 47) + "\x1A" +
                                                               std::string(200, 'x') +
                                                               "\r\n\x18SOM7\r\nleft");
                    },
                    "00005.MES already holds a start-of-message line of slot 7"},
        RefusedCase{"AStartLineAfterACrWithoutLf",
                    [](const HostFiles& h) {
                      h.dir.Write("MAIN/GTMSGS/00005.MES", MessagesOf(41, 47) + "x\r\x18SOM8");
                    },
                    "00005.MES already holds a start-of-message line of slot 7 or a later one"},
        RefusedCase{"ASymbolicLinkToAFullFile",
                    [](const HostFiles& h) {
                      h.dir.Write("MAIN/GTMSGS/00004.MES", MessagesOf(31, 40));
                      fs::remove(h.messages() / "00005.MES");
                      fs::create_symlink("00004.MES", h.messages() / "00005.MES");
                    },
                    "00005.MES is a symbolic link to 00004.MES"},
        RefusedCase{"AHardLinkToAFullFile",
                    [](const HostFiles& h) {
                      h.dir.Write("MAIN/GTMSGS/00004.MES", MessagesOf(31, 40));
                      fs::remove(h.messages() / "00005.MES");
                      fs::create_hard_link(h.messages() / "00004.MES", h.messages() / "00005.MES");
                    },
                    "00005.MES has 2 hard links"},
        RefusedCase{"AMessageFileThatIsAFifo",
                    [](const HostFiles& h) {
                      fs::remove(h.messages() / "00005.MES");
                      ASSERT_EQ(mkfifo((h.messages() / "00005.MES").c_str(), 0666), 0);
                    },
                    "00005.MES is not a regular file"},
        RefusedCase{"AControlFileThatIsAFifo",
                    [](const HostFiles& h) {
                      fs::remove(h.control());
                      ASSERT_EQ(mkfifo(h.control().c_str(), 0666), 0);
                    },
                    "MESSAGE.CTL is not a regular file"}),
    [](const auto& p) { return std::string(p.param.name); });

// What the host reads as a line decides where a new message goes and what counts as taken.
struct LineCase {
  const char* name;
  std::string file;          // 00005.MES before
  std::string lineEndFirst;  // what goes in before the new message
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class HostLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(HostLines, TheNewMessageStartsALineAndHostBytesStay) {
  const LineCase& c = GetParam();
  HostFiles reference;
  RunContext referenceRun = MakeRun(reference);
  RequestWriter referenceWriter;
  test::SendNow(referenceWriter, referenceRun, "123/045", "");
  const std::string message = reference.MessageBytes("00005.MES");  // a new file: the text alone

  HostFiles host;
  host.dir.Write("MAIN/GTMSGS/00005.MES", c.file);
  RunContext run = MakeRun(host);
  RequestWriter writer;
  test::SendNow(writer, run, "123/045", "");
  EXPECT_EQ(host.MessageBytes("00005.MES"), c.file + c.lineEndFirst + message);
  EXPECT_TRUE(writer.repairs.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, HostLines,
    ::testing::Values(
        LineCase{"EndsWithCrLf", kEarlier, ""},
        LineCase{"NoFinalLineEnd", "\x18SOM6\r\nthe last line", "\r\n"},
        LineCase{"EndsWithALoneCr", "\x18SOM6\r\nthe last line\r", "\n"},
        LineCase{"EndsWithALoneLf", "\x18SOM6\r\nthe last line\n", "\r\n"},
        // A LF alone does not end a line for the host: this is no start-of-message line.
        LineCase{"ALoneLfBeforeAStartLine", "\x18SOM6\r\nbody\n\x18SOM7 inside a line\r\n", ""},
        LineCase{"ALongerStartLineOfAnEarlierSlot", "\x18SOM6 and more\r\nbody\r\n", ""}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace telvo

namespace telvo {
namespace {

// What a run's last message left of its message file is not read again for the next one, but a
// change in between is seen: a start-of-message line the host added is found and refused.
TEST(KeptMessageFile, AChangeBetweenTwoRequestsOfARunIsSeen) {
  test::HostFiles host;
  host.dir.Write("MAIN/GTMSGS/00005.MES", "\x18SOM6\r\nmessage 47\r\n");
  RunContext run = test::MakeRun(host);
  RequestWriter writer;
  test::SendNow(writer, run, "123/045", "");
  EXPECT_EQ(writer.lastMessageFile.highestSlot, 7);
  test::SendNow(writer, run, "123/045", "");  // message 49, from what it knows
  EXPECT_EQ(writer.lastMessageFile.highestSlot, 8);

  const std::string file = (host.messages() / "00005.MES").string();
  test::WriteBytes(file, test::ReadBytes(file) + "\x18SOM9\r\nwritten by the host\r\n");
  const std::string before = test::ReadBytes(file);
  const RunError error = test::RaisedBy([&] { test::SendNow(writer, run, "123/045", ""); });
  EXPECT_TRUE(error.words.starts_with(
      "Message base refused: 00005.MES already holds a start-of-message line of slot 9"))
      << error.words;
  EXPECT_EQ(test::ReadBytes(file), before);
}

}  // namespace
}  // namespace telvo

namespace telvo {
namespace {

// The base of a host after one clean run of two requests (messages 48 and 49 in 00005.MES).
using TwoReference = Reference;

TwoReference CleanRunOfTwo() { return CleanRun(2); }

// The journal of the clean run's two messages.
void WriteJournalOfTwo(const TwoReference& r, const std::string& path) {
  const off_t before = static_cast<off_t>(r.controlBefore.size());
  JournalWriter journal(path);
  JournalPlan first;
  first.number = 48;
  first.messageFileName = "00005.MES";
  first.controlLength = before;
  std::copy_n(r.control.begin() + before, kRecordSize, first.record.begin());
  first.messageLength = static_cast<off_t>(kBefore.size());
  first.appendAt = static_cast<off_t>(kEarlier.size());
  first.overwritten = "\x1A";
  journal.BeginMessage(first);
  journal.Write(r.messages.substr(kEarlier.size(), r.secondText - kEarlier.size()));
  journal.EndMessage();
  JournalPlan second = first;
  second.number = 49;
  second.controlLength = before + kRecordSize;
  std::copy_n(r.control.begin() + before + kRecordSize, kRecordSize, second.record.begin());
  second.messageLength = static_cast<off_t>(r.secondText);
  second.appendAt = second.messageLength;
  second.overwritten.clear();
  journal.BeginMessage(second);
  journal.Write(r.messages.substr(r.secondText));
  journal.EndMessage();
  journal.Finish();
}

// What a dead run of two messages left, and what the next run keeps of it.
struct LeftTwoCase {
  const char* name;
  std::function<std::string(const TwoReference&)> messages;
  std::function<std::string(const TwoReference&)> control;
  int finished;  // the dead run's messages that are kept (-1: the base is refused)
  std::vector<std::string> repairs;  // the repairs' first words
};

void PrintTo(const LeftTwoCase& c, std::ostream* os) { *os << c.name; }

std::string Records(const TwoReference& r, int count) {
  return r.control.substr(0, r.controlBefore.size() + static_cast<std::size_t>(count) * 128);
}

class LeftJournalOfTwo : public ::testing::TestWithParam<LeftTwoCase> {};

TEST_P(LeftJournalOfTwo, KeepsTheWholeMessagesAtItsStartAndPutsTheRestBack) {
  const LeftTwoCase& c = GetParam();
  const TwoReference reference = CleanRunOfTwo();
  HostFiles host;
  const std::string journalPath = (host.area() / kJournalName).string();
  WriteJournalOfTwo(reference, journalPath);
  host.dir.Write("MAIN/GTMSGS/00005.MES", c.messages(reference));
  host.dir.Write("MAIN/MESSAGE.CTL", c.control(reference));
  const std::string messagesLeft = host.MessageBytes("00005.MES");
  const std::string controlLeft = host.ControlBytes();
  RunContext run = MakeRun(host);
  RequestWriter writer;
  if (c.finished < 0) {
    const RunError error = RaisedBy([&] { test::SendNow(writer, run, "123/045", ""); });
    EXPECT_EQ(error.status, kExitDataErr) << error.words;
    EXPECT_EQ(host.MessageBytes("00005.MES"), messagesLeft);
    EXPECT_EQ(host.ControlBytes(), controlLeft);
    return;
  }
  test::SendNow(writer, run, "123/045", "");
  // The kept messages stand as the clean run wrote them; this run's message follows them.
  EXPECT_EQ(writer.messageNumber, 48 + c.finished);
  const std::size_t keptEnd =
      c.finished == 0 ? kEarlier.size()
                      : (c.finished == 1 ? reference.secondText : reference.messages.size());
  const std::string messages = host.MessageBytes("00005.MES");
  EXPECT_EQ(messages.substr(0, keptEnd), reference.messages.substr(0, keptEnd));
  EXPECT_TRUE(messages.substr(keptEnd).starts_with(StartOfMessageLine(48 + c.finished)));
  EXPECT_EQ(host.ControlBytes().substr(0, Records(reference, c.finished).size()),
            Records(reference, c.finished));
  EXPECT_EQ(host.ControlBytes().size(),
            reference.controlBefore.size() + static_cast<std::size_t>(c.finished + 1) * 128);
  ASSERT_EQ(writer.repairs.size(), c.repairs.size());
  for (std::size_t i = 0; i < c.repairs.size(); ++i) {
    EXPECT_TRUE(writer.repairs[i].first.starts_with(c.repairs[i])) << writer.repairs[i].first;
  }
  EXPECT_FALSE(fs::exists(journalPath));
}

const std::string kFinish48 = "Finished Msg #48 ";
const std::string kFinish49 = "Finished Msg #49 ";
const std::string kCut48 = "Cut back an unfinished message #48 ";
const std::string kCut49 = "Cut back an unfinished message #49 ";

INSTANTIATE_TEST_SUITE_P(
    States, LeftJournalOfTwo,
    ::testing::Values(
        LeftTwoCase{"BothWhole",
                    [](const TwoReference& r) { return r.messages; },
                    [](const TwoReference& r) { return r.control; },
                    2,
                    {kFinish48, kFinish49}},
        LeftTwoCase{"SecondHalfWritten",
                    [](const TwoReference& r) { return r.messages.substr(0, r.secondText + 9); },
                    [](const TwoReference& r) { return Records(r, 1); },
                    1,
                    {kFinish48, kCut49}},
        LeftTwoCase{"SecondRecordOfZeros",
                    [](const TwoReference& r) { return r.messages; },
                    [](const TwoReference& r) { return Records(r, 1) + std::string(128, '\0'); },
                    1,
                    {kFinish48, kCut49}},
        // The second is whole but the first's record is zeros: only whole messages from the
        // first on are kept, so none is.
        LeftTwoCase{"SecondWholeAfterAFirstRecordOfZeros",
                    [](const TwoReference& r) { return r.messages; },
                    [](const TwoReference& r) {
                      return r.controlBefore + std::string(128, '\0') +
                             r.control.substr(r.controlBefore.size() + 128);
                    },
                    0,
                    {kCut48, kCut49}},
        // The first message has no record yet: nothing of the run is kept.
        LeftTwoCase{"FirstWithoutItsRecord",
                    [](const TwoReference& r) { return r.messages; },
                    [](const TwoReference& r) { return r.controlBefore; },
                    0,
                    {kCut48, kCut49}},
        LeftTwoCase{"NothingWritten",
                    [](const TwoReference&) { return kBefore; },
                    [](const TwoReference& r) { return r.controlBefore; },
                    0,
                    {kCut48}},
        LeftTwoCase{"ASecondRecordNotTheJournals",
                    [](const TwoReference& r) { return r.messages; },
                    [](const TwoReference& r) { return Records(r, 1) + std::string(128, 'x'); },
                    -1,
                    {}},
        LeftTwoCase{"BytesAfterTheSecondTextNotTheJournals",
                    [](const TwoReference& r) { return r.messages + "host text\r\n"; },
                    [](const TwoReference& r) { return r.control; },
                    -1,
                    {}}),
    [](const auto& p) { return std::string(p.param.name); });

// A journal an earlier version left (one message, format 1) is read and mended as a journal of
// one message.
TEST(LeftJournal, OfTheOneMessageFormatIsRolledBack) {
  const Reference reference = CleanRun();
  const JournalPlan plan = PlanOf(reference);
  const std::string text = TextOf(reference);
  const auto little = [](std::uint64_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
  };
  std::string name = plan.messageFileName;
  name.resize(12, '\0');
  std::string bytes = "TELVOJNL" + little(1, 4) + little(192 + plan.overwritten.size(), 4) +
                      little(48, 4) + little(0, 4) + little(plan.controlLength, 8) +
                      little(plan.messageLength, 8) + little(plan.appendAt, 8) +
                      std::string(reinterpret_cast<const char*>(plan.record.data()), 128) + name +
                      little(plan.overwritten.size(), 4) + plan.overwritten + text +
                      little(text.size(), 8);
  bytes += little(Crc64(bytes), 8) + "TELVOEND";
  HostFiles host;
  const std::string journalPath = (host.area() / kJournalName).string();
  test::WriteBytes(journalPath, bytes);
  const JournalReading reading = ReadJournal(journalPath);
  ASSERT_TRUE(reading.whole);
  ASSERT_EQ(reading.plans.size(), 1u);
  EXPECT_EQ(reading.plans[0].textLength, static_cast<off_t>(text.size()));
  // Killed halfway through the text: put back, and the next message goes into the same slot.
  host.dir.Write("MAIN/GTMSGS/00005.MES", kEarlier + text.substr(0, 20));
  RunContext run = MakeRun(host);
  RequestWriter writer;
  test::SendNow(writer, run, "123/045", "");
  EXPECT_EQ(host.MessageBytes("00005.MES"), reference.messages);
  EXPECT_EQ(host.ControlBytes(), reference.control);
  ASSERT_EQ(writer.repairs.size(), 1u);
  EXPECT_TRUE(writer.repairs[0].first.starts_with(kCut48)) << writer.repairs[0].first;
}

}  // namespace
}  // namespace telvo
