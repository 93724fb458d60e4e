// The dry run's account of one request on standard output.
#include "requests/dry_run_lines.h"

#include <array>

#include "platform/process/fd_write.h"
#include "platform/terminal/transcript.h"
#include "requests/message_base.h"
#include "requests/request_lines.h"

namespace telvo {
namespace {

// Codes count from 1 for Sunday, so the index is one less. The range test protects the table: a
// code of 0 or 9 is shown as the bare number.
std::string WeekdayText(int code) {
  static constexpr std::array<const char*, 7> kNames = {
      "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  const std::string number = std::to_string(code);
  return code >= 1 && code <= 7 ? number + " (" + kNames[static_cast<std::size_t>(code - 1)] + ")"
                                : number;
}

// "  Label: value", the code page 437 value as UTF-8.
std::string Field(const std::string& label, const std::string& cp437Value) {
  // Only the value is converted; the label is joined as it is, so it must already be plain text.
  return "  " + label + ": " + Cp437ToUtf8Line(cp437Value) + "\n";
}

std::string NumberField(const std::string& label, long long value) {
  return "  " + label + ": " + std::to_string(value) + "\n";
}

}  // namespace

void ShowDryRunMessage(const DryRunMessage& m) {
  const Record& r = m.record;
  const int number = RecordNumber(r, kNumberOffset);
  std::string text =
      Cp437ToUtf8Line(PlainRequestLine(number, m.sender, m.receiver, m.address, "Would write")) +
      "\n";
  text += NumberField("Message number", number);
  text +=
      "  Message file: " + PrintableText(m.messagePath) +
      (m.createsFile ? " (created)" : " (appended at byte " + std::to_string(m.appendAt) + ")") +
      "\n";
  text += Field("Start of message", m.startOfMessage);
  for (const std::string& repair : m.repairs) text += "  " + PrintableText(repair) + "\n";
  text += "  Control file: " + PrintableText(m.controlPath) + " (record " +
          std::to_string(m.recordIndex) + " appended)\n";
  text += Field("Sender", RecordText(r, kSenderOffset, kNameWidth));
  text += Field("Receiver", RecordText(r, kReceiverOffset, kNameWidth));
  text += Field("Subject", RecordText(r, kSubjectOffset, kNameWidth));
  text += Field("Date", RecordText(r, kDateOffset, 8));
  text += Field("Time", RecordText(r, kTimeOffset, 5));
  text += "  Weekday: " + WeekdayText(r[kWeekdayOffset]) + "\n";
  text += NumberField("Net", RecordNumber(r, kNetOffset));
  text += NumberField("Node", RecordNumber(r, kNodeOffset));
  text += "  Text:\n";
  WriteStandardOutput(text);
}

void ShowDryRunTextEnd(MessageSink& sink) {
  // Flushed first, so that whatever the sink still holds comes out above the closing line and not
  // after it.
  sink.Flush();
  WriteStandardOutput("  End of text: " + std::to_string(sink.lines) +
                      (sink.lines == 1 ? " line, " : " lines, ") + std::to_string(sink.bytes) +
                      " bytes\n");
}

}  // namespace telvo
