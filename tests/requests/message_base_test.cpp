// The message base record and its numbering, written by real requests into real files.
#include "requests/message_base.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/files/record_file.h"
#include "requests/message_date.h"
#include "requests/send_request.h"
#include "support/host_files.h"

namespace telvo {
namespace {

using test::ControlFile;
using test::FrozenClock;
using test::HostFiles;
using test::LittleInt16;
using test::MakeRun;
using test::RaisedBy;
using namespace std::string_literals;

// Sends requests through RequestWriter into a temporary host directory and compares the bytes that
// reach the control file and the message files. Tests that check a date or time freeze the clock
// before sending. The host starts with five control records, the last numbered 47, so a first
// request normally becomes message 48 in the sixth record. Tests of other numbers or of faults
// overwrite or remove the control file before the run is made. The helpers build NUL padding and
// cut out the last 128-byte record, whose fields are then checked by offset.
std::string Nuls(std::size_t n) { return std::string(n, '\0'); }

// A file shorter than one record gives an empty string, since size() - 128 would wrap around. A
// later substr at a field offset then throws, which fails the test.
std::string LastRecord(const std::string& control) {
  return control.size() >= 128 ? control.substr(control.size() - 128) : std::string();
}

TEST(MessageRecord, EveryByteOfAKnownRequest) {
  HostFiles host;
  FrozenClock clock(2026, 12, 21, 13, 45);  // a Monday
  RunContext run = MakeRun(host);
  RequestWriter writer;
  test::SendNow(writer, run, "123/045", "");

  // The s suffix keeps the embedded NULs, at which a plain literal would be cut off. Each name or
  // subject fills 31 bytes, for example 8 characters of "Jane Doe" and 23 NULs. Numbers are 16-bit
  // with the low byte first: 48 is 30 00.
  const std::string expected =
      "\x00"s      // 0: always 0
      "\x30\x00"s  // 1: message 48
      "Jane Doe"s +
      Nuls(23) +                                      // 3: sender
      "John Smith"s + Nuls(21) +                      // 34: receiver
      "GL Request - by TELVO v1.05\xE1"s + Nuls(3) +  // 65: subject
      "12-21-26\x00"s                                 // 96: date
      "\x7B\x00"s                                     // 105: net 123
      "13:45\x00"s                                    // 107: time
      "\x02"s                                         // 113: Monday
      "\x00\x00"s                                     // 114, 115
      "\x2D\x00"s                                     // 116: node 45
      "\x01"s                                         // 118: flag
      "\x00"s +
      Nuls(6) + "\x00\x00"s;  // 119, 120-125, 126-127
  // Checks the literal itself first: one miscounted pad would shift every field after it.
  ASSERT_EQ(expected.size(), 128u);
  const std::string control = host.ControlBytes();
  // Five records were there and one is added: 6 * 128 = 768. The first 640 bytes must stay as they
  // were.
  ASSERT_EQ(control.size(), 768u);
  EXPECT_EQ(control.substr(0, 640), ControlFile(5, 47));
  EXPECT_EQ(LastRecord(control), expected);
  EXPECT_EQ(writer.messageNumber, 48);
}

// The first two fields shape the control file before the request; the other three are what the
// request must produce.
struct NumberingCase {
  int records;
  int lastNumber;
  int number;
  const char* file;
  const char* startLine;
};

// Found by GoogleTest through argument-dependent lookup, so a failure shows the message number
// instead of the struct's raw bytes.
void PrintTo(const NumberingCase& c, std::ostream* os) { *os << "message " << c.number; }

class MessageNumbering : public ::testing::TestWithParam<NumberingCase> {};

TEST_P(MessageNumbering, NextNumberFileAndSlot) {
  const NumberingCase& c = GetParam();
  HostFiles host;
  test::WriteBytes(host.control(), ControlFile(c.records, c.lastNumber));
  RunContext run = MakeRun(host);
  RequestWriter writer;
  test::SendNow(writer, run, "123/045", "");

  const std::string control = host.ControlBytes();
  ASSERT_EQ(control.size(), static_cast<std::size_t>((c.records + 1) * 128));
  EXPECT_EQ(control.substr(0, static_cast<std::size_t>(c.records * 128)),
            ControlFile(c.records, c.lastNumber));
  // The number sits at offset 1 of a record, so in the last one it is 128 - 1 = 127 bytes before
  // the end of the file.
  EXPECT_EQ(LittleInt16(control, control.size() - 127), c.number);
  EXPECT_EQ(writer.messageNumber, c.number);
  const std::string text = host.MessageBytes(c.file);
  // Seven bytes are the whole start line: the \x18 byte, "SOM", the slot digit and the line end.
  // It stands at offset 0 because the message file is new.
  EXPECT_EQ(text.substr(0, 7), c.startLine + "\r\n"s) << c.file;
  // Nothing else appears in GTMSGS.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(host.messages()), {}), 1);
}

// Ten messages share a file: number n goes to file (n - 1) / 10 + 1, slot (n - 1) % 10. So 48
// gives file 5, slot 7; 50 is the last of file 5 and 51 opens file 6. The number follows the last
// record's number, not the count of records: two records ending in 49 give 50. 32767 is the
// highest number a signed 16-bit field can hold.
INSTANTIATE_TEST_SUITE_P(Numbers, MessageNumbering,
                         ::testing::Values(NumberingCase{5, 47, 48, "00005.MES", "\x18SOM7"},
                                           NumberingCase{2, 49, 50, "00005.MES", "\x18SOM9"},
                                           NumberingCase{1, 50, 51, "00006.MES", "\x18SOM0"},
                                           NumberingCase{1, 0, 1, "00001.MES", "\x18SOM0"},
                                           NumberingCase{3, 32766, 32767, "03277.MES", "\x18SOM6"}),
                         [](const auto& p) { return "Message" + std::to_string(p.param.number); });

struct TimeCase {
  int hour;
  int minute;
  std::string field;
};

// Midnight's hour is written as 24, so 0:30 becomes "24:30". An hour below ten gets a leading
// blank, a minute below ten a zero: " 9:05". The sixth byte is the closing NUL.
TEST(MessageRecord, TimeField) {
  const TimeCase cases[] = {{0, 30, "24:30\0"s}, {9, 5, " 9:05\0"s}, {13, 45, "13:45\0"s},
                            {10, 0, "10:00\0"s}, {0, 0, "24:00\0"s}, {23, 59, "23:59\0"s}};
  for (const TimeCase& c : cases) {
    HostFiles host;
    FrozenClock clock(2026, 12, 21, c.hour, c.minute);
    RunContext run = MakeRun(host);
    RequestWriter writer;
    test::SendNow(writer, run, "123/045", "");
    EXPECT_EQ(LastRecord(host.ControlBytes()).substr(107, 6), c.field) << c.hour << ":" << c.minute;
  }
}

// The month is padded with a blank but the day with a zero, so 7 March 2026 is " 3-07-26". The
// weekday is a raw byte, not a digit character, and runs from 1 for Sunday to 7 for Saturday.
TEST(MessageRecord, DateAndWeekdayFields) {
  struct DateCase {
    int year, month, day;
    std::string date;
    char weekday;
  };
  const DateCase cases[] = {{2026, 3, 7, " 3-07-26\0"s, 7},    // Saturday
                            {2026, 12, 21, "12-21-26\0"s, 2},  // Monday
                            {2027, 1, 3, " 1-03-27\0"s, 1},    // Sunday
                            {2026, 10, 1, "10-01-26\0"s, 5}};  // Thursday
  for (const DateCase& c : cases) {
    HostFiles host;
    FrozenClock clock(c.year, c.month, c.day, 12, 0);
    RunContext run = MakeRun(host);
    RequestWriter writer;
    test::SendNow(writer, run, "123/045", "");
    const std::string record = LastRecord(host.ControlBytes());
    EXPECT_EQ(record.substr(96, 9), c.date);
    EXPECT_EQ(record[113], c.weekday) << c.date;

    std::string recordDate, weekday;
    // MessageDate is also called directly: it gives the eight characters without the NUL that
    // follows them in the record, and the weekday as a one-byte string.
    MessageDate(LocalTime{c.year, c.month, c.day, 12, 0, 0, 0.0}, recordDate, weekday);
    EXPECT_EQ(recordDate, c.date.substr(0, 8));
    EXPECT_EQ(weekday, std::string(1, c.weekday));
  }
}

TEST(MessageRecord, NamesAreNulFilledToThirtyOneBytes) {
  // The lengths are the two ends of the range and one between. A name of 31 characters fills its
  // field and leaves no NUL after it.
  for (std::size_t length : {0u, 19u, 31u}) {
    HostFiles host;
    const std::string sender(length, 's');
    const std::string receiver(length, 'r');
    const std::string subject = "GL Request - by TELVO v1.05\xE1";
    RecordFile control(host.control().string());
    // These values go in by position, receiver before sender, while the record stores the sender
    // first. The different letters make a swap show.
    const MessageFields fields{receiver,  sender, subject, "12-21-26", "13:45",
                               "123/045", "\x02", "\x01",  2026};
    // Record numbers start at 1, so the count plus one appends: 640 / 128 + 1 = 6.
    control.Write(static_cast<long>(control.Length() / kRecordSize) + 1,
                  MessageRecord(NextMessageNumber(control), fields));
    const std::string record = LastRecord(host.ControlBytes());
    EXPECT_EQ(record.substr(3, 31), sender + Nuls(31 - length));
    EXPECT_EQ(record.substr(34, 31), receiver + Nuls(31 - length));
    EXPECT_EQ(record.substr(65, 31), subject + Nuls(3));
    EXPECT_EQ(GreetingName(receiver), receiver);  // a name without a blank greets as itself
  }
}

TEST(MessageRecord, AddressFields) {
  struct AddressCase {
    std::string address;
    int net, node;
  };
  // The expected numbers are those of the first three and the last three characters. " 123/045"
  // gives " 12" and "045", so 12 and 45; "12/34" gives "12/" and "/34", and the leading slash
  // makes the node 0.
  const AddressCase cases[] = {{"123/045", 123, 45},
                               {"       ", 0, 0},
                               {" 123/045", 12, 45},  // as a list line with a leading blank
                               {"12/34", 12, 0},
                               {"001/999", 1, 999}};
  for (const AddressCase& c : cases) {
    HostFiles host;
    RunContext run = MakeRun(host);
    RequestWriter writer;
    test::SendNow(writer, run, c.address, "");
    const std::string record = LastRecord(host.ControlBytes());
    EXPECT_EQ(LittleInt16(record, 105), c.net) << "'" << c.address << "'";
    EXPECT_EQ(LittleInt16(record, 116), c.node) << "'" << c.address << "'";
  }
}

// A greeting stops at the first blank. NumericValue skips blanks and tabs even between digits, so
// " 1\t2" is 12; it ends at the first other character, and gives 0 when no digit came before that.
TEST(MessageRecord, GreetingNameAndNumericValue) {
  EXPECT_EQ(GreetingName("System Operator"), "System");
  EXPECT_EQ(GreetingName("John Smith"), "John");
  EXPECT_EQ(GreetingName("Cher"), "Cher");
  EXPECT_EQ(NumericValue("12/"), 12);
  EXPECT_EQ(NumericValue("/34"), 0);
  EXPECT_EQ(NumericValue(" 1\t2"), 12);
  EXPECT_EQ(NumericValue("-45"), -45);
  EXPECT_EQ(NumericValue(""), 0);
}

// The second request must number itself from the record the first one has just written, not from
// the state at the start of the run. The new records begin at 5 * 128 and 6 * 128.
TEST(MessageRecord, TwoRequestsInOneRunTakeConsecutiveRecords) {
  HostFiles host;
  RunContext run = MakeRun(host);
  RequestWriter writer;
  test::SendNow(writer, run, "123/045", "");
  test::SendNow(writer, run, "123/045", "");
  const std::string control = host.ControlBytes();
  ASSERT_EQ(control.size(), 7u * 128);
  EXPECT_EQ(LittleInt16(control, 5 * 128 + 1), 48);
  EXPECT_EQ(LittleInt16(control, 6 * 128 + 1), 49);
  EXPECT_EQ(writer.messageNumber, 49);
}

// Damaged and full message bases stop the run and leave every file as it was.
TEST(MessageBaseFaults, StopWithoutWriting) {
  struct FaultCase {
    const char* what;
    // A marker is needed because an empty string already stands for an existing file of no bytes,
    // which is refused in different words.
    std::string control;  // "<absent>" for no file
    std::string words;
  };
  const FaultCase cases[] = {
      {"length not a multiple of 128", ControlFile(5, 47) + "x",
       "Control file length is not a multiple of 128 bytes"},
      {"no records", "",
       "Bad record number (MESSAGE.CTL holds no record: a message area's control file starts "
       "with one; head -c 128 /dev/zero > MESSAGE.CTL makes one for a new area)"},
      {"no control file", "<absent>",
       "Bad record number (MESSAGE.CTL is missing: a message area's control file starts with one "
       "record; head -c 128 /dev/zero > MESSAGE.CTL makes one for a new area)"},
      {"last number 32767", ControlFile(2, 32767),
       "Message base full: message number 32767 reached"},
      {"last number below 0", ControlFile(1, -3), "Bad message number -3 in the last record"},
      // The next number, 48, would be taken twice.
      {"last two numbers equal", ControlFile(5, 47) + test::HostRecord(47),
       "Message base refused: the last record of MESSAGE.CTL holds message 47, not above the 47 "
       "of the record before it (telvo --check reports the whole base)"},
  };
  for (const FaultCase& c : cases) {
    HostFiles host;
    if (c.control == "<absent>") {
      std::filesystem::remove(host.control());
    } else {
      test::WriteBytes(host.control(), c.control);
    }
    RunContext run = MakeRun(host);
    RequestWriter writer;
    // The refusal must come out of the send itself, since the run and the writer are made outside
    // the lambda.
    const RunError error = RaisedBy([&] { test::SendNow(writer, run, "123/045", ""); });
    EXPECT_EQ(error.words, c.words) << c.what;
    EXPECT_EQ(error.status, kExitDataErr) << c.what;
    if (c.control == "<absent>") {
      // Opening the control file must not create it as a side effect.
      EXPECT_FALSE(std::filesystem::exists(host.control())) << c.what;
    } else {
      EXPECT_EQ(host.ControlBytes(), c.control) << c.what;
      EXPECT_NE(error.path.find("MESSAGE.CTL"), std::string::npos) << c.what;
    }
    EXPECT_TRUE(std::filesystem::is_empty(host.messages())) << c.what;
    // The writer's number stays at its initial 0, so a refused request does not look like a
    // numbered one.
    EXPECT_EQ(writer.messageNumber, 0) << c.what;
  }
}

}  // namespace
}  // namespace telvo
