// The seams' reset, and a test event listener that runs it before and after every test.
#include "support/reset_seams.h"

#include <gtest/gtest.h>

#include "platform/files/text_file.h"
#include "platform/time/local_time.h"
#include "platform/time/pause.h"
#include "requests/message_base.h"
#include "run/pick_random_line.h"
#include "screen/video_state.h"

namespace telvo::test {

void ResetSeams() {
  frozenTime = FrozenTime{};
  pauseSettings = PauseSettings{};
  randomPickSettings = RandomPickSettings{};
  messageBaseSettings = MessageBaseSettings{};
  dissolveTrace = DissolveTrace{};
  lineReaderSettings = LineReaderSettings{};
}

namespace {

class SeamReset : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { ResetSeams(); }
  void OnTestEnd(const ::testing::TestInfo&) override { ResetSeams(); }
};

// Registered before main runs the tests; GoogleTest owns and deletes the listener.
[[maybe_unused]] const bool registered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new SeamReset);
  return true;
}();

}  // namespace
}  // namespace telvo::test
