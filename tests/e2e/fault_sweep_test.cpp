// Fault sweep: a one-request run in which, in turn, each call of a kind the program makes fails
// (strace injects the error into the N-th call). After every run the message base is either
// byte-identical to before or holds exactly one complete new message; the exit status is non-zero
// when the message is not there, and when it is only for a failure at or after its commit, which
// comes after the message's line. A run without faults then ends 0 with one more whole message and
// no journal left. The double-fault sweep adds a kill after such a failure.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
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

// The base before a request, after one and after two, each whole: a host's follow-up runs are
// judged against them (the clock is frozen, so the bytes are always the same).
struct Expected {
  test::Base before;
  test::Base complete;
  test::Base twice;
};

Expected CleanRuns(Text text) {
  SweepHost clean(text);
  Expected expected;
  expected.before = clean.Now();
  EXPECT_EQ(RunQuietly(clean.Command()), 0);
  expected.complete = clean.Now();
  EXPECT_EQ(RunQuietly(clean.Command()), 0);
  expected.twice = clean.Now();
  return expected;
}

// The problem with what a faulted run left, status its exit status and out its standard output;
// empty when there is none. A run without faults follows it: it must end 0, with one more whole
// message and no journal.
std::string JudgeFaultedRun(const SweepHost& host, const Expected& expected, int status,
                            const std::string& out) {
  const test::Base after = host.Now();
  std::string problem;
  if (after == expected.before) {
    if (status == 0) problem = "nothing written, yet success reported";
  } else if (after == expected.complete) {
    // A failure after the message is whole is reported after the message's line.
    if (status != 0 && out.find("Writing Msg #48 ") == std::string::npos) {
      problem = "the message is whole, yet failure reported without its line";
    }
  } else {
    return "the message base is neither as before nor complete: control " +
           std::to_string(after.control.size()) + " bytes, message file " +
           std::to_string(after.messages.size()) + " bytes";
  }
  const int next = RunQuietly(host.Command());
  const test::Base following = host.Now();
  if (next != 0) return problem + "; the next run ended " + std::to_string(next);
  if (following != (after == expected.before ? expected.complete : expected.twice)) {
    return problem + "; the next run did not add one whole message";
  }
  if (std::filesystem::exists(host.host.area() / "TELVO.JNL")) return problem + "; a journal stays";
  return problem;
}

// The problem with what a run killed after a failure left, out its standard output; empty when
// there is none. Any state a kill leaves may follow (a roll-back half done included): the next run
// must end 0 with the base whole, keeping the killed run's message when it was reported.
std::string JudgeKilledRun(const SweepHost& host, const Expected& expected,
                           const std::string& out) {
  const bool reported = out.find("Writing Msg #48 ") != std::string::npos;
  const int next = RunQuietly(host.Command());
  const test::Base following = host.Now();
  if (next != 0) return "the next run ended " + std::to_string(next);
  if (following == expected.complete && reported) return "the reported message was taken back";
  if (following != expected.complete && following != expected.twice) {
    return "the next run did not leave the base whole";
  }
  if (std::filesystem::exists(host.host.area() / "TELVO.JNL")) return "a journal stays";
  return "";
}

class FaultSweep : public ::testing::TestWithParam<Text> {};

TEST_P(FaultSweep, EveryFailingCallLeavesTheBaseWholeOrUntouched) {
  if (access(kStrace, X_OK) != 0) GTEST_SKIP() << "strace is not installed";
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "sanitizer runtimes make calls of their own (and do not run under ptrace)";
#endif
  const Text text = GetParam();
  const Expected expected = CleanRuns(text);
  ASSERT_EQ(expected.complete.control.size(), expected.before.control.size() + 128);
  ASSERT_NE(expected.complete.messages, expected.before.messages);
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
      {"fchmod", "error=EPERM"},    {"fstat", "error=EIO"},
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
      const std::string out = host.host.host() + "/out.txt";
      const int status = RunQuietly(command, out);
      const std::string trace = test::ReadBytes(log);
      if (trace.find("INJECTED") == std::string::npos) break;  // fewer than n such calls
      ++runs;
      if (host.Now() == expected.before) ++failed;
      const std::string problem = JudgeFaultedRun(host, expected, status, test::ReadBytes(out));
      EXPECT_EQ(problem, "") << inject << ", exit status " << status;
    }
  }
  EXPECT_GT(runs, 100);
  EXPECT_GT(failed, 20);
  std::printf("fault sweep (%s): %d runs, %d stopped with the base untouched\n",
              TextName(text).c_str(), runs, failed);
}

std::string ParamName(const ::testing::TestParamInfo<Text>& param) { return TextName(param.param); }

// A failure in a call, then a kill at a later call of another kind: what a failed commit, a
// failed close after it or a failed roll-back is followed by when the run then dies (a power cut,
// an operator's kill -9). Whatever the pair, the base is as before or holds the whole message, and
// the next run ends 0 with one more.
TEST(DoubleFaultSweep, AFailureThenAKillLeavesABaseTheNextRunCompletes) {
  if (access(kStrace, X_OK) != 0) GTEST_SKIP() << "strace is not installed";
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "sanitizer runtimes make calls of their own (and do not run under ptrace)";
#endif
  const Expected expected = CleanRuns(Text::kOwn);
  const std::vector<Fault> first = {
      {"fdatasync", "error=EIO"}, {"close", "error=EIO"}, {"pwrite64", "error=EIO"}};
  const std::vector<std::string> killedAt = {"fdatasync", "ftruncate", "pwrite64", "unlink",
                                             "openat"};
  int runs = 0;
  int afterCommit = 0;
  // The command for one request under strace with the given injections.
  const auto traced = [](const SweepHost& host, const std::string& calls,
                         const std::vector<std::string>& injections) {
    std::vector<std::string> command = {
        kStrace, "-f", "-o", host.host.host() + "/strace.log", "-e", "trace=" + calls};
    for (const std::string& injection : injections)
      command.insert(command.end(), {"-e", injection});
    const std::vector<std::string> program = host.Command();
    command.insert(command.end(), program.begin(), program.end());
    return command;
  };
  for (const Fault& fault : first) {
    for (int n = 1; n < 100; ++n) {
      const std::string error =
          "inject=" + fault.syscall + ":" + fault.injection + ":when=" + std::to_string(n);
      {
        SweepHost probe(Text::kOwn);
        RunQuietly(traced(probe, fault.syscall, {error}));
        if (test::ReadBytes(probe.host.host() + "/strace.log").find("INJECTED") ==
            std::string::npos) {
          break;  // fewer than n such calls
        }
      }
      for (const std::string& kill : killedAt) {
        if (kill == fault.syscall) continue;
        for (int m = 1; m < 40; ++m) {
          SweepHost host(Text::kOwn);
          const std::string signal = "inject=" + kill + ":signal=SIGKILL:when=" + std::to_string(m);
          const std::string out = host.host.host() + "/out.txt";
          const int status =
              RunQuietly(traced(host, fault.syscall + "," + kill, {error, signal}), out);
          if (status != 128 + SIGKILL) break;  // fewer than m such calls: no kill
          const std::string trace = test::ReadBytes(host.host.host() + "/strace.log");
          if (trace.find("= -1 EIO (Input/output error) (INJECTED)") == std::string::npos) {
            continue;  // killed before the failure: the crash sweep's ground
          }
          ++runs;
          if (host.Now() == expected.complete) ++afterCommit;
          const std::string problem = JudgeKilledRun(host, expected, test::ReadBytes(out));
          EXPECT_EQ(problem, "") << error << ", " << signal << ", exit status " << status;
        }
      }
    }
  }
  EXPECT_GT(runs, 50);
  EXPECT_GT(afterCommit, 0);
  std::printf(
      "double-fault sweep: %d runs with a failure and then a kill, %d of them leaving "
      "the message whole\n",
      runs, afterCommit);
}

INSTANTIATE_TEST_SUITE_P(Texts, FaultSweep,
                         ::testing::Values(Text::kStandard, Text::kOwn, Text::kPicked), ParamName);

}  // namespace
}  // namespace telvo
