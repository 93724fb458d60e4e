// The link's rate and the answers' wait: measured from the bytes each answer confirms, a wait
// that grows with the bytes on their way, and questions given up on still awaited.
#include "platform/terminal/link_meter.h"

#include <gtest/gtest.h>

namespace telvo {
namespace {

using namespace std::chrono_literals;
using Clock = LinkMeter::Clock;

TEST(LinkMeter, TheWaitFollowsTheRateAndTheBytesOnTheirWay) {
  LinkMeter meter;
  const auto t0 = Clock::time_point{} + 1h;
  // Unmeasured: 3,000 bytes at the assumed 1,000 bytes/s, three times, and two seconds.
  NoteWritten(meter, 3000, t0);
  NoteAsked(meter);
  EXPECT_EQ(QuestionsDue(meter), 1);
  EXPECT_EQ(AnswerWait(meter), 11000ms);
  // The answer 2.5 s later: 1,200 bytes/s.
  NoteAnswered(meter, t0 + 2500ms);
  EXPECT_EQ(QuestionsDue(meter), 0);
  EXPECT_NEAR(meter.bytesPerSecond, 1200, 1);
  NoteWritten(meter, 1200, t0 + 3s);
  NoteAsked(meter);
  EXPECT_EQ(AnswerWait(meter), 5000ms);
  // A frame too small to measure the rate by leaves it as it was.
  NoteAnswered(meter, t0 + 4s);
  NoteWritten(meter, 10, t0 + 5s);
  NoteAsked(meter);
  NoteAnswered(meter, t0 + 9s);
  EXPECT_NEAR(meter.bytesPerSecond, 1200, 1);
  // However slow the link seems, the wait has its limit.
  NoteWritten(meter, 10000000, t0 + 10s);
  NoteAsked(meter);
  EXPECT_EQ(AnswerWait(meter), kLongestAnswerWait);
}

TEST(LinkMeter, QuestionsGivenUpOnAreStillAwaited) {
  LinkMeter meter;
  const auto t0 = Clock::time_point{} + 1h;
  for (int frame = 0; frame < 3; ++frame) {
    NoteWritten(meter, 2000, t0);
    NoteAsked(meter);
  }
  GiveUpQuestions(meter);
  EXPECT_EQ(QuestionsDue(meter), 0);  // no frame waits for them any more
  EXPECT_EQ(meter.asked.size(), 3u);  // but the hand-back does, for all their bytes
  EXPECT_EQ(AnswerWait(meter), 20000ms);
  NoteWritten(meter, 100, t0 + 1s);
  NoteAsked(meter);
  EXPECT_EQ(QuestionsDue(meter), 1);
  NoteAnswered(meter, t0 + 5s);  // the first given up on
  EXPECT_EQ(QuestionsDue(meter), 1);
  EXPECT_EQ(meter.asked.size(), 3u);
  ForgetQuestions(meter);
  EXPECT_TRUE(meter.asked.empty());
  EXPECT_EQ(QuestionsDue(meter), 0);
}

}  // namespace
}  // namespace telvo
