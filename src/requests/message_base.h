// The host's message base: MESSAGE.CTL, a file of 128-byte records, one per message, and the
// message files GTMSGS\NNNNN.MES that each hold the texts of ten consecutive messages.
#pragma once

#include <string>

#include "platform/files/record_file.h"
#include "platform/files/text_file.h"

namespace telvo {

// Field offsets of a message record. Integers are 16-bit little-endian; texts are NUL-filled.
inline constexpr int kNumberOffset = 1;
inline constexpr int kSenderOffset = 3;
inline constexpr int kReceiverOffset = 34;
inline constexpr int kSubjectOffset = 65;
inline constexpr int kDateOffset = 96;
inline constexpr int kNetOffset = 105;
inline constexpr int kTimeOffset = 107;
inline constexpr int kWeekdayOffset = 113;
inline constexpr int kNodeOffset = 116;
inline constexpr int kFlagOffset = 118;
// The width of the sender, receiver and subject fields.
inline constexpr int kNameWidth = 31;
// The highest message number a base holds: a base whose last message has it is full.
inline constexpr int kLastMessageNumber = 32767;

// The control file of a message area, after the area's directory; its name alone.
inline constexpr const char* kControlFileName = "\\MESSAGE.CTL";
inline constexpr const char* kControlName = "MESSAGE.CTL";

// How long a run waits for another run's lock on the message base before it gives up (tests
// shorten it).
struct MessageBaseSettings {
  int lockWaitMs = 30000;
};
// The message base's seam; the program keeps the defaults.
extern MessageBaseSettings messageBaseSettings;

// The control file's length as it is now, for NextMessageNumber.
inline constexpr off_t kCurrentLength = -1;

// The number the next message takes: the message number of the control file's last record plus
// one, the control file taken as length bytes long (kCurrentLength: as it is). The caller has
// opened and locked the file. Raises a RunError for a control file with no records ("Bad record
// number"), one whose length is not a multiple of 128, one whose last message number is 32767 (the
// base is full) or below 0, and refuses (RefuseBase) one whose last number is not above the
// number of the record before it (a record of zeros). A dry run, which adds its messages without
// writing them, passes the number of the last one it added as lastAdded: it counts as the last
// message when it is higher, as its record would be the last.
int NextMessageNumber(RecordFile& control, int lastAdded = 0, off_t length = kCurrentLength);

// What a message's record holds besides its number, with the year its text's tagline names: the
// date, time, weekday and year from one reading of the clock.
struct MessageFields {
  std::string receiver;  // the receiver's name
  std::string sender;    // the sender's name
  std::string subject;
  std::string date;     // 8 characters, " 3-07-26" (MessageDate)
  std::string time;     // 5 characters, " 9:05" (RecordTime)
  std::string address;  // the receiver's net/node as the request line shows it, "123/045"
  std::string weekday;  // 1 character, 1 = Sunday to 7 (MessageDate)
  std::string flag;     // 1 character
  int year = 0;         // four digits, for the tagline; not in the record
  int net = 0;          // the receiver's net and node numbers, as its address gives them
  int node = 0;         // (TargetAddress)
};

// The 128 bytes of the record of message number: the names and subject NUL-filled to 31 bytes,
// the date (8 characters), the time (5), net and node, the weekday and flag characters, every other
// byte 0.
Record MessageRecord(int number, const MessageFields& fields);

// The 16-bit integer at offset of a record.
int RecordNumber(const Record& record, int offset);

// The text field at offset of a record: its bytes up to the first NUL, at most width.
std::string RecordText(const Record& record, int offset, int width);

// Everything before the receiver name's first blank; the whole name when it holds none.
std::string GreetingName(const std::string& receiverName);

// "00005.MES" for the messages 41 to 50: the message number divided by ten, rounded up, with
// zeros in front to five digits.
std::string MessageFileName(int messageNumber);

// The slot of a message in its file: (m - 1) mod 10.
int SlotOf(int messageNumber);

// The line that opens a message in its file: 18 hex, "SOM" and the slot (m - 1) mod 10.
std::string StartOfMessageLine(int messageNumber);

// The record's time field from the system time "hh:mm:ss": " 9:05", "13:45", "24:30" for 00:30.
std::string RecordTime(const std::string& systemTime);

// The message file of a message: messageDir + "\GTMSGS\" + its file name.
std::string MessagePath(const std::string& messageDir, const std::string& messageFileName);

// Refuses a base that disagrees with itself where writing into it would make it worse: raises
// "Message base refused: " and what, with the advice to run telvo --check (65), naming path.
[[noreturn]] void RefuseBase(const std::string& what, const std::string& path);

// A file of a message area as a refusal names it.
struct AreaFile {
  std::string name;       // "MESSAGE.CTL", "TELVO.JNL", "00005.MES"
  FileIdentity identity;  // which file it is; empty for none (nothing open)
};

// Refuses the base (RefuseBase, naming path) when file is the same file as other, another file of
// the area, whatever the names that reach them: "TELVO.JNL is the same file as MESSAGE.CTL".
// Writing one would change the other. A file without identity is no file.
void RefuseSameFile(const AreaFile& file, const AreaFile& other, const std::string& path);

// The decimal value at the start of a text, ignoring blanks, tabs and line feeds wherever they
// stand and stopping at the first character that cannot continue the number: "12/" gives 12,
// " 12" gives 12, "/34" gives 0.
int NumericValue(const std::string& text);

}  // namespace telvo
