// Fault sweep: a one-request run in which, in turn, each call of a kind the program makes fails
// (strace injects the error into the N-th call). After every run the message base is either
// byte-identical to before or holds exactly one complete new message, and the exit status is
// non-zero exactly when the message is not there.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "e2e/child_process.h"
#include "e2e/sweep_host.h"
#include "support/host_files.h"

namespace telvo {
namespace {

using test::HostFiles;
using test::SweepHost;
using test::Text;
using test::TextName;

const char* const kStrace = "/usr/bin/strace";

using test::RunQuietly;

struct Fault {
  std::string syscall;
  std::string injection;  // "error=ENOSPC", "retval=1" (a short write)
};

class FaultSweep : public ::testing::TestWithParam<Text> {};

TEST_P(FaultSweep, EveryFailingCallLeavesTheBaseWholeOrUntouched) {
  if (access(kStrace, X_OK) != 0) GTEST_SKIP() << "strace is not installed";
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "sanitizer runtimes make calls of their own (and do not run under ptrace)";
#endif
  const Text text = GetParam();

  SweepHost clean(text);
  const test::Base before = clean.Now();
  ASSERT_EQ(RunQuietly(clean.Command()), 0);
  const test::Base complete = clean.Now();
  ASSERT_EQ(complete.control.size(), before.control.size() + 128);
  ASSERT_NE(complete.messages, before.messages);
  // A telvo.msg that is there but cannot be opened or read ends the run: it is never taken for a
  // missing one, so no failing call gives the built-in text instead.

  const std::vector<Fault> faults = {
      {"openat", "error=ENOSPC"},   {"openat", "error=EIO"},   {"openat", "error=EACCES"},
      {"pwrite64", "error=ENOSPC"}, {"pwrite64", "error=EIO"}, {"pwrite64", "error=EFBIG"},
      {"pwrite64", "retval=1"},     {"write", "error=ENOSPC"}, {"write", "error=EIO"},
      {"write", "error=EFBIG"},     {"read", "error=EIO"},     {"pread64", "error=EIO"},
      {"ftruncate", "error=EIO"},   {"fcntl", "error=EIO"},    {"newfstatat", "error=EIO"},
      {"getdents64", "error=EIO"},  {"unlink", "error=EIO"},   {"close", "error=EIO"},
      {"fdatasync", "error=EIO"},   {"fsync", "error=EIO"},    {"fdatasync", "error=ENOSPC"},
  };
  int runs = 0;
  int failed = 0;
  for (const Fault& fault : faults) {
    for (int n = 1; n < 500; ++n) {
      SweepHost host(text);
      const std::string log = host.host.host() + "/strace.log";
      const std::string inject =
          "inject=" + fault.syscall + ":" + fault.injection + ":when=" + std::to_string(n);
      std::vector<std::string> command = {kStrace, "-f",  "-o", log, "-e", "trace=" + fault.syscall,
                                          "-e",    inject};
      const std::vector<std::string> program = host.Command();
      command.insert(command.end(), program.begin(), program.end());
      const int status = RunQuietly(command);
      const std::string trace = test::ReadBytes(log);
      if (trace.find("INJECTED") == std::string::npos) break;  // fewer than n such calls
      ++runs;
      const test::Base after = host.Now();
      const std::string what = inject + ", exit status " + std::to_string(status);
      if (after == before) {
        ++failed;
        EXPECT_NE(status, 0) << what << ": nothing written, yet success reported";
      } else if (after == complete) {
        EXPECT_EQ(status, 0) << what << ": the message is whole, yet failure reported";
      } else {
        ADD_FAILURE() << what << ": the message base is neither as before nor complete\n"
                      << "control " << after.control.size() << " bytes, message file "
                      << after.messages.size() << " bytes";
      }
    }
  }
  EXPECT_GT(runs, 100);
  EXPECT_GT(failed, 20);
  std::printf("fault sweep (%s): %d runs, %d stopped with the base untouched\n",
              TextName(text).c_str(), runs, failed);
}

std::string ParamName(const ::testing::TestParamInfo<Text>& param) { return TextName(param.param); }

INSTANTIATE_TEST_SUITE_P(Texts, FaultSweep,
                         ::testing::Values(Text::kStandard, Text::kOwn, Text::kPicked), ParamName);

}  // namespace
}  // namespace telvo
