// Adding a message to the host's message base: the next number, its 128-byte control record,
// and the message file and start-of-message line its text belongs to.
#include "requests/message_base.h"

#include <algorithm>
#include <cstdint>

#include "platform/process/run_error.h"

namespace telvo {

MessageBaseSettings messageBaseSettings;

namespace {

// Stores the low byte first: 300 (hex 012C) becomes 2C 01. The value must already fit 16 signed
// bits, or its upper bits are lost.
void PutInt16(Record& record, int offset, int value) {
  const auto bits = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
  record[offset] = static_cast<std::uint8_t>(bits & 0xFF);
  record[offset + 1] = static_cast<std::uint8_t>(bits >> 8);
}

// Copies at most width bytes of text to offset; the bytes after it stay NUL.
void PutText(Record& record, int offset, const std::string& text, int width) {
  // The cut protects the next field: the sender's 31 bytes end right where the receiver's begin. A
  // text that fills its width has no NUL after it.
  const auto count = std::min<std::size_t>(text.size(), static_cast<std::size_t>(width));
  std::copy_n(text.begin(), count, record.begin() + offset);
}

int ClampInt16(long long value) {
  return static_cast<int>(std::clamp<long long>(value, -32768, 32767));
}

}  // namespace

// The cast to a signed type brings back negative values: FF FF reads as -1, which
// NextMessageNumber relies on to notice a bad number.
int RecordNumber(const Record& record, int offset) {
  const auto bits = static_cast<std::uint16_t>(record[offset] | (record[offset + 1] << 8));
  return static_cast<std::int16_t>(bits);
}

// Stops at the width as well as at a NUL, since a full field has none.
std::string RecordText(const Record& record, int offset, int width) {
  std::string text;
  for (int i = offset; i < offset + width && record[i] != 0; ++i) {
    text += static_cast<char>(record[i]);
  }
  return text;
}

// Without a blank, find gives npos and substr takes the whole name; a name that begins with a
// blank gives an empty greeting.
std::string GreetingName(const std::string& receiverName) {
  return receiverName.substr(0, receiverName.find(' '));
}

std::string MessageFileName(int messageNumber) {
  // Adding 9 before the division rounds up: 41 gives 50 / 10 = 5 and 50 gives 59 / 10 = 5, while
  // 51 starts file 6.
  std::string digits = std::to_string((messageNumber + 9) / 10);
  if (digits.size() < 5) digits.insert(0, 5 - digits.size(), '0');
  return digits + ".MES";
}

// Message 41 has slot 0 and 49 has slot 8; 50 ends in 0 and takes the last slot, 9. Numbers start
// at 1.
int SlotOf(int messageNumber) {
  const int lastDigit = messageNumber % 10;
  return lastDigit == 0 ? 9 : lastDigit - 1;
}

std::string StartOfMessageLine(int messageNumber) {
  return std::string("\x18") + "SOM" + static_cast<char>('0' + SlotOf(messageNumber));
}

std::string RecordTime(const std::string& systemTime) {
  std::string hour = systemTime.substr(0, 2);
  // Midnight is changed before the leading zero is blanked; the other way round "00" would become
  // " 0" and never match.
  if (hour == "00") hour = "24";
  if (!hour.empty() && hour[0] == '0') hour[0] = ' ';
  return hour + ":" + systemTime.substr(3, 2);
}

int NumericValue(const std::string& text) {
  long long value = 0;
  bool negative = false;
  bool started = false;  // a sign or a digit has been read
  for (char c : text) {
    // Blanks are skipped between digits too, so "1 2" gives 12.
    if (c == ' ' || c == '\t' || c == '\n') continue;
    if (!started && (c == '-' || c == '+')) {
      negative = c == '-';
      started = true;
    } else if (c >= '0' && c <= '9') {
      started = true;
      // The cap keeps a long run of digits from overflowing and is still far above the 16-bit
      // range, so "99999" ends as 32767 after the clamp.
      value = std::min<long long>(value * 10 + (c - '0'), 1000000);
    } else {
      break;
    }
  }
  return ClampInt16(negative ? -value : value);
}

std::string MessagePath(const std::string& messageDir, const std::string& messageFileName) {
  return messageDir + "\\GTMSGS\\" + messageFileName;
}

void RefuseBase(const std::string& what, const std::string& path) { RaiseRefusedBase(what, path); }

void RefuseSameFile(const AreaFile& file, const AreaFile& other, const std::string& path) {
  // An empty identity is ruled out first, since two files that are not open would otherwise
  // compare equal and be refused.
  if (file.identity == FileIdentity{} || file.identity != other.identity) return;
  RefuseBase(file.name + " is the same file as " + other.name, path);
}

// The checks build on one another: whole records, at least one record, a number not negative, then
// one above its predecessor's. Only after that is the next number worked out.
int NextMessageNumber(RecordFile& control, int lastAdded, off_t length) {
  if (length == kCurrentLength) length = control.Length();
  if (length % kRecordSize != 0) {
    RaiseRunError("Control file length is not a multiple of 128 bytes", control.path(),
                  kExitDataErr);
  }
  // Records are counted from 1, so the quotient is also the last record's number: 384 bytes give
  // record 3.
  const long lastRecord = static_cast<long>(length / kRecordSize);
  if (lastRecord < 1) {
    RaiseRunError(
        "Bad record number (MESSAGE.CTL holds no record: a message area's control file "
        "starts with one; head -c 128 /dev/zero > MESSAGE.CTL makes one for a new area)",
        control.path(), kExitDataErr);
  }
  const int recorded = RecordNumber(control.Read(lastRecord), kNumberOffset);
  if (recorded < 0) {
    RaiseRunError("Bad message number " + std::to_string(recorded) + " in the last record",
                  control.path(), kExitDataErr);
  }
  // A single record has no predecessor to compare with, so a new base's one record of zeros passes
  // and its first message gets number 1.
  if (lastRecord >= 2) {
    // A record of zeros, or a number garbled downwards, would give a number already taken.
    const int previous = RecordNumber(control.Read(lastRecord - 1), kNumberOffset);
    if (recorded <= previous) {
      RefuseBase("the last record of MESSAGE.CTL holds message " + std::to_string(recorded) +
                     ", not above the " + std::to_string(previous) + " of the record before it",
                 control.path());
    }
  }
  // With 40 recorded and 42 already added by a dry run, the next is 43; a real record above
  // lastAdded wins.
  const int lastNumber = std::max(recorded, lastAdded);
  if (lastNumber >= kLastMessageNumber) {
    RaiseRunError("Message base full: message number 32767 reached", control.path(), kExitDataErr);
  }
  return lastNumber + 1;
}

Record MessageRecord(int number, const MessageFields& fields) {
  // Zeroing the whole record first supplies the NUL filling after short texts and the zeros in
  // bytes that no field covers.
  Record record{};
  PutInt16(record, kNumberOffset, number);
  PutText(record, kSenderOffset, fields.sender, kNameWidth);
  PutText(record, kReceiverOffset, fields.receiver, kNameWidth);
  PutText(record, kSubjectOffset, fields.subject, kNameWidth);
  PutText(record, kDateOffset, fields.date, 8);
  PutInt16(record, kNetOffset, fields.net);
  PutInt16(record, kNodeOffset, fields.node);
  PutText(record, kTimeOffset, fields.time, 5);
  PutText(record, kWeekdayOffset, fields.weekday, 1);
  PutText(record, kFlagOffset, fields.flag, 1);
  return record;
}

}  // namespace telvo
