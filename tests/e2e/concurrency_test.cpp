// Several runs adding requests to one message base at the same time: the lock over MESSAGE.CTL
// gives every message its own number and keeps every text whole and in its own slot.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "requests/message_base.h"
#include "support/host_files.h"

namespace telvo {
namespace {

using test::HostFiles;

constexpr int kRuns = 8;
constexpr int kRequestsPerRun = 10;

TEST(ConcurrentRuns, EightRunsOfTenRequestsShareOneMessageBase) {
  HostFiles host;  // 5 records, the last message 47
  std::vector<pid_t> children;
  for (int i = 0; i < kRuns; ++i) {
    const pid_t child = fork();
    if (child == 0) {
      const std::string count = std::to_string(kRequestsPerRun);
      execl(TELVO_ONE_REQUEST, TELVO_ONE_REQUEST, host.host().c_str(), count.c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
    children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }

  const std::string control = host.ControlBytes();
  const int total = kRuns * kRequestsPerRun;
  ASSERT_EQ(control.size(), static_cast<std::size_t>((5 + total) * 128));
  for (int i = 0; i < total; ++i) {
    EXPECT_EQ(test::LittleInt16(control, static_cast<std::size_t>((5 + i) * 128 + 1)), 48 + i);
  }

  // Every message file holds exactly the texts of its numbers, in slot order, each whole.
  const std::string text =
      test::ReadBytes(std::filesystem::path(TELVO_REQUESTS_DATA) / "golden" / "standard_john.mes");
  std::string expectedFile;
  int files = 0;
  for (int number = 48; number < 48 + total; ++number) {
    std::string message = text;
    message.replace(0, 5, StartOfMessageLine(number));
    expectedFile += message;
    if (number % 10 == 0 || number == 48 + total - 1) {
      EXPECT_EQ(host.MessageBytes(MessageFileName(number)), expectedFile)
          << MessageFileName(number);
      expectedFile.clear();
      ++files;
    }
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(host.messages()), {}), files);
}

}  // namespace
}  // namespace telvo
