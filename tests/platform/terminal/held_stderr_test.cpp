// Standard error held back while the screen is up: the lines wait, then come out once each, in
// the order they were reported.
#include "platform/terminal/held_stderr.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "support/temp_dir.h"

namespace telvo {
namespace {

// Standard error goes into a file for the test's length.
class HeldStderrTest : public ::testing::Test {
 public:
  void SetUp() override {
    saved_ = dup(STDERR_FILENO);
    const int fd = open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    dup2(fd, STDERR_FILENO);
    close(fd);
  }
  void TearDown() override {
    HoldStandardError(false);
    PrintHeldLines();
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  std::string Printed() const { return test::ReadBytes(file_); }

 private:
  test::TempDir dir_;
  std::string file_ = dir_.str() + "/stderr";
  int saved_ = -1;
};

TEST_F(HeldStderrTest, HeldLinesComeOutInTheOrderTheyCameAndOnlyOnce) {
  HoldStandardError(true);
  ReportLine("telvo: first");
  ReportLine("telvo: second");
  ReportLine("telvo: third");
  EXPECT_EQ(Printed(), "");
  HoldStandardError(false);
  PrintHeldLines();
  EXPECT_EQ(Printed(), "telvo: first\ntelvo: second\ntelvo: third\n");
  PrintHeldLines();
  ReportLine("telvo: at once");
  EXPECT_EQ(Printed(), "telvo: first\ntelvo: second\ntelvo: third\ntelvo: at once\n");
}

}  // namespace
}  // namespace telvo
