// The link's rate and the bytes on their way, from the terminal's answers.
#include "platform/terminal/link_meter.h"

#include <algorithm>

namespace telvo {
namespace {

// An answer confirming fewer bytes than this measures the round trip more than the rate.
constexpr std::uint64_t kSmallestSample = 512;

}  // namespace

void NoteWritten(LinkMeter& meter, std::size_t bytes, LinkMeter::Clock::time_point now) {
  if (bytes == 0) return;
  if (!meter.busySince) meter.busySince = now;
  meter.sent += bytes;
}

void NoteAsked(LinkMeter& meter) { meter.asked.push_back(meter.sent); }

void NoteAnswered(LinkMeter& meter, LinkMeter::Clock::time_point now) {
  if (meter.asked.empty()) return;
  if (meter.late > 0) --meter.late;  // the oldest questions are those given up on
  const std::uint64_t upTo = meter.asked.front();
  meter.asked.pop_front();
  const std::uint64_t bytes = upTo - std::min(upTo, meter.confirmed);
  if (meter.busySince && bytes >= kSmallestSample) {
    // The time includes the round trip: the rate comes out low, the waits long rather than short.
    const double seconds = std::chrono::duration<double>(now - *meter.busySince).count();
    if (seconds > 0) {
      const double sample = static_cast<double>(bytes) / seconds;
      // A slower sample counts at once, a faster one a quarter: a reader that answers in bursts
      // makes some intervals look short, never the wait.
      meter.bytesPerSecond = meter.bytesPerSecond == 0 || sample < meter.bytesPerSecond
                                 ? sample
                                 : (3 * meter.bytesPerSecond + sample) / 4;
    }
  }
  meter.confirmed = std::max(meter.confirmed, upTo);
  if (meter.sent > meter.confirmed)
    meter.busySince = now;  // the bytes after the question were on their way meanwhile
  else
    meter.busySince.reset();
}

int QuestionsDue(const LinkMeter& meter) {
  return static_cast<int>(meter.asked.size()) - meter.late;
}

void GiveUpQuestions(LinkMeter& meter) { meter.late = static_cast<int>(meter.asked.size()); }

void ForgetQuestions(LinkMeter& meter) {
  meter.asked.clear();
  meter.late = 0;
  meter.confirmed = meter.sent;
  meter.busySince.reset();
}

std::chrono::milliseconds AnswerWait(const LinkMeter& meter) {
  const double rate = meter.bytesPerSecond > 0 ? meter.bytesPerSecond : kAssumedBytesPerSecond;
  // Answers given up on come, if at all, after the bytes before their questions.
  const std::uint64_t last = meter.asked.empty() ? meter.sent : meter.asked.back();
  const std::uint64_t onTheirWay = last - std::min(last, meter.confirmed);
  const double seconds = 2.0 + 3.0 * static_cast<double>(onTheirWay) / rate;
  const auto wait = std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
  return std::min<std::chrono::milliseconds>(wait, kLongestAnswerWait);
}

}  // namespace telvo
