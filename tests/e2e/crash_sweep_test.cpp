// Crash sweep: a run of three requests is killed (SIGKILL, which nothing can catch) at the N-th
// call of each kind that changes files or prints, for every N until a run completes; and runs
// killed at random moments, by SIGKILL and by the catchable signals that end a program. After
// each, a following run must end 0 and the base, read by an independent reader, must hold only
// whole messages with consecutive numbers, no slot twice. Also: the syncs come after the last
// write to each file, and the plain line after the lock is released.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/base_reader.h"
#include "e2e/child_process.h"
#include "e2e/sweep_host.h"
#include "e2e/traced.h"
#include "support/host_files.h"

namespace telvo {
namespace {

using test::Joined;
using test::kStrace;
using test::SweepHost;
using test::Text;
using test::TextName;

constexpr int kFirstNew = 48;  // the host's control file ends at message 47

// The text every message of this kind of request has, after its start-of-message line.
std::string ReferenceBody(Text text) {
  SweepHost clean(text);
  EXPECT_EQ(test::RunQuietly(clean.Command()), 0);
  const std::string bytes = clean.host.MessageBytes("00005.MES");
  const std::string opening = "\x18SOM7\r\n";
  const std::size_t at = bytes.find(opening);
  EXPECT_NE(at, std::string::npos);
  return bytes.substr(at + opening.size());
}

// After whatever happened to a run: a following run ends 0, and then every message from 48 on
// is whole. Gives what is wrong, empty when nothing is.
std::vector<std::string> FollowUpProblems(const SweepHost& host, const std::string& body) {
  const int status = test::RunQuietly(host.Command());
  std::vector<std::string> problems;
  if (status != 0) problems.push_back("the following run ended " + std::to_string(status));
  const test::BaseReading base = test::ReadBase(host.host.area());
  for (const std::string& problem : test::WholeMessageProblems(base, kFirstNew, [&](int number) {
         return "\x18SOM" + std::to_string((number - 1) % 10) + "\r\n" + body;
       })) {
    problems.push_back(problem);
  }
  if (base.texts.count(41) == 0 || base.texts.at(41) != "\x18SOM0\r\nan earlier message\r\n") {
    problems.push_back("the host's earlier message changed");
  }
  return problems;
}

class CrashSweep : public ::testing::TestWithParam<Text> {};

TEST_P(CrashSweep, AKillAtAnyCallLeavesOnlyWholeMessagesAfterTheNextRun) {
  if (test::TracingUnavailable()) GTEST_SKIP() << "needs strace and a build without sanitizers";
  const Text text = GetParam();
  const std::string body = ReferenceBody(text);
  const std::vector<std::string> calls = {"openat",    "write", "pwrite64", "ftruncate",
                                          "fdatasync", "fsync", "rename",   "unlink",
                                          "close",     "read",  "fcntl"};
  int kills = 0;
  int damaged = 0;
  for (const std::string& call : calls) {
    for (int n = 1; n < 1000; ++n) {
      SweepHost host(text);
      const int status =
          test::RunQuietly({kStrace, "-f", "-o", "/dev/null", "-e", "trace=" + call, "-e",
                            "inject=" + call + ":signal=SIGKILL:when=" + std::to_string(n),
                            TELVO_ONE_REQUEST, host.host.host(), "3", "123/045",
                            text == Text::kPicked ? host.host.host() + "/picked.txt" : ""});
      if (status == 0) break;  // fewer than n such calls: the run completed
      ++kills;
      const std::vector<std::string> problems = FollowUpProblems(host, body);
      if (!problems.empty()) {
        ++damaged;
        ADD_FAILURE() << "killed at " << call << " call " << n << " (status " << status << "):\n"
                      << Joined(problems);
      }
    }
  }
  EXPECT_GT(kills, 50);
  std::printf("crash sweep (%s): %d kills, %d left damage\n", TextName(text).c_str(), kills,
              damaged);
}

INSTANTIATE_TEST_SUITE_P(Texts, CrashSweep,
                         ::testing::Values(Text::kStandard, Text::kOwn, Text::kPicked),
                         [](const auto& p) { return TextName(p.param); });

// Fourteen requests, ended at a random moment by a signal that nothing can catch or by one that
// ends a program by default.
TEST(RandomKills, OnlyWholeMessagesAfterTheNextRun) {
  if (test::TracingUnavailable()) GTEST_SKIP() << "needs a build without sanitizers";
  const std::string body = ReferenceBody(Text::kPicked);
  // The moments are spread over the time a whole run takes here.
  SweepHost timed(Text::kPicked);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(test::RunQuietly(timed.Command(14)), 0);
  const auto runTime = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - start);
  std::mt19937 random(20261222);
  std::uniform_int_distribution<long> moment(0, runTime.count());
  int kills = 0;
  for (int signal : {SIGKILL, SIGQUIT, SIGUSR1, SIGXCPU, SIGTERM}) {
    for (int round = 0; round < 20; ++round) {
      SweepHost host(Text::kPicked);
      const pid_t child = test::StartQuietly(host.Command(14));
      std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
      kill(child, signal);
      const int status = test::WaitForChild(child);
      if (status == 128 + signal) ++kills;
      const std::vector<std::string> problems = FollowUpProblems(host, body);
      EXPECT_TRUE(problems.empty()) << "signal " << signal << " round " << round << ":\n"
                                    << Joined(problems);
    }
  }
  EXPECT_GT(kills, 10);  // the moments spread over a run: most end it, however loaded the machine
  std::printf("random kills: %d of 100 runs ended by the signal (a whole run takes %ld us)\n",
              kills, static_cast<long>(runTime.count()));
}

// The calls of a two-request run on the message files, in order, as strace -y shows them.
std::vector<std::string> TraceOfTwoRequests() {
  SweepHost host(Text::kPicked);
  const std::string log = host.host.host() + "/trace.log";
  const int status = test::RunQuietly(
      {kStrace, "-y", "-o", log, "-e", "trace=write,pwrite64,fdatasync,fsync,ftruncate,fcntl,close",
       TELVO_ONE_REQUEST, host.host.host(), "2", "123/045", host.host.host() + "/picked.txt"});
  EXPECT_EQ(status, 0);
  std::vector<std::string> calls;
  std::istringstream lines(test::ReadBytes(log));
  std::string line;
  // pwrite64(5</tmp/x/MAIN/GTMSGS/00005.MES>, ... -> "pwrite64 00005.MES"
  const std::regex call(R"(^(\w+)\((\d+)<([^>]*)>)");
  std::smatch match;
  while (std::getline(lines, line)) {
    if (!std::regex_search(line, match, call)) continue;
    std::string file = match[3].str();
    file = file.substr(file.find_last_of('/') + 1);
    std::string name = match[1].str();
    if (name == "fcntl") {
      if (line.find("F_OFD_SETLK") == std::string::npos) continue;
      name = line.find("F_UNLCK") != std::string::npos ? "unlock" : "lock";
    }
    if (name == "close" && file != "MESSAGE.CTL" && !file.ends_with(".MES")) continue;
    calls.push_back(name + " " + (match[2].str() == "1" ? "stdout" : file));
  }
  return calls;
}

TEST(SyncOrder, EachFileIsSyncedOnceAfterItsLastWriteAndTheLinesComeAfterTheLock) {
  if (test::TracingUnavailable()) GTEST_SKIP() << "needs strace and a build without sanitizers";
  const std::vector<std::string> calls = TraceOfTwoRequests();
  std::string shown;
  for (const std::string& c : calls) shown += c + "\n";
  // Once a run, for both messages: lock; the journal created, its directory synced, written and
  // synced; both texts written into their message file and it synced and closed; both records
  // written and synced; the journal emptied in place and synced (the commit point); MESSAGE.CTL
  // closed, which releases the lock; and only then the plain lines.
  const std::vector<std::string> expected = {"lock MESSAGE.CTL",      "fsync MAIN",
                                             "pwrite64 TELVO.JNL",    "fdatasync TELVO.JNL",
                                             "pwrite64 00005.MES",    "pwrite64 00005.MES",
                                             "fdatasync 00005.MES",   "close 00005.MES",
                                             "pwrite64 MESSAGE.CTL",  "pwrite64 MESSAGE.CTL",
                                             "fdatasync MESSAGE.CTL", "pwrite64 TELVO.JNL",
                                             "fdatasync TELVO.JNL",   "close MESSAGE.CTL",
                                             "write stdout",          "write stdout"};
  // A checked close closes a spare descriptor of the file as well.
  std::vector<std::string> seen;
  for (const std::string& c : calls) {
    if (!seen.empty() && seen.back() == c && c.starts_with("close")) continue;
    seen.push_back(c);
  }
  EXPECT_EQ(seen, expected) << shown;
}

}  // namespace
}  // namespace telvo
