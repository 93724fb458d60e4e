// What the presenter knows of the link to the terminal from the answers to its questions: the
// rate at which the terminal takes bytes and how many are still on their way, and from these how
// long the answers still due may take to come back. A terminal answers a question once it has
// shown every byte before it, so each answer says how far the terminal has come.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

namespace telvo {

// The link's record; plain data, kept by the presenter thread.
struct LinkMeter {
  using Clock = std::chrono::steady_clock;
  std::uint64_t sent = 0;           // bytes written to the terminal so far
  std::deque<std::uint64_t> asked;  // for each question not answered, the bytes written up to it
  int late = 0;                     // how many of the first of them were given up on
  std::uint64_t confirmed = 0;      // the bytes the terminal has shown, by its last answer
  std::optional<Clock::time_point> busySince;  // the link carries bytes not yet confirmed since
  double bytesPerSecond = 0;                   // 0 until measured
};

// The rate assumed until one is measured: below the slowest link the presenter is made for.
inline constexpr double kAssumedBytesPerSecond = 1000;

// The longest an answer is waited for, however slow the link seems.
inline constexpr std::chrono::seconds kLongestAnswerWait{20};

// Counts bytes written to the terminal at now.
void NoteWritten(LinkMeter& meter, std::size_t bytes, LinkMeter::Clock::time_point now);

// A question follows the bytes written so far.
void NoteAsked(LinkMeter& meter);

// An answer came at now: the oldest question due is answered (or one given up on), and the rate
// is measured from the bytes it confirms.
void NoteAnswered(LinkMeter& meter, LinkMeter::Clock::time_point now);

// The questions due, not counting those given up on (late: they are still in asked).
int QuestionsDue(const LinkMeter& meter);

// The questions due are given up on (the frame they follow counts as shown); their answers,
// should they come, are still taken off the input.
void GiveUpQuestions(LinkMeter& meter);

// Forgets every question, also those given up on (their bytes were dropped unsent).
void ForgetQuestions(LinkMeter& meter);

// How long from now the answer to the last question asked (given-up ones included) may take at
// the measured rate: two seconds for the round trip, and three times the time the bytes on their
// way take; at most kLongestAnswerWait. The wait ends as soon as the answers are in.
std::chrono::milliseconds AnswerWait(const LinkMeter& meter);

}  // namespace telvo
