// A message is whole or absent: every fault that stops a request leaves the control file and the
// message file exactly as they were. Each fault here happens for real.
#include "requests/send_request.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "platform/files/record_file.h"
#include "platform/process/signals.h"
#include "requests/message_base.h"
#include "support/host_files.h"

namespace telvo {
namespace {

using test::HostFiles;
using test::MakeRun;
using test::RaisedBy;

const std::string kEarlier = "\x18SOM0\r\nan earlier message\r\n";

// The message base before the request: control file of 5 records (last 47), and 00005.MES with
// an earlier message in it.
struct Before {
  std::string control;
  std::string messages;
};

Before Prepare(const HostFiles& host) {
  host.dir.Write("MAIN/GTMSGS/00005.MES", kEarlier);
  return {host.ControlBytes(), host.MessageBytes("00005.MES")};
}

void ExpectUnchanged(const HostFiles& host, const Before& before, const std::string& what) {
  EXPECT_EQ(host.ControlBytes(), before.control) << what;
  EXPECT_EQ(host.MessageBytes("00005.MES"), before.messages) << what;
}

TEST(WholeOrAbsent, MissingRequestTextFile) {
  for (const std::string name : {"/no/such/dir/request.txt", "missing.txt", ""}) {
    HostFiles host;
    const Before before = Prepare(host);
    RunContext run = MakeRun(host);
    RequestWriter writer;
    run.mode = RunMode::kText;
    const std::string path = name.empty() || name[0] == '/' ? name : host.host() + "/" + name;
    const RunError error = RaisedBy([&] { test::SendNow(writer, run, "123/045", path); });
    EXPECT_TRUE(error.words == "File not found" || error.words == "Path not found") << name;
    EXPECT_EQ(error.status, kExitNoInput) << name;
    ExpectUnchanged(host, before, name);
    EXPECT_EQ(writer.messageNumber, 0);
  }
}

TEST(WholeOrAbsent, MessageFileThatCannotBeOpened) {
  HostFiles host;
  const std::string control = host.ControlBytes();
  std::filesystem::create_directories(host.messages() / "00005.MES");  // a directory in its place
  RunContext run = MakeRun(host);
  RequestWriter writer;
  const RunError error = RaisedBy([&] { test::SendNow(writer, run, "123/045", ""); });
  EXPECT_NE(error.status, 0);
  EXPECT_NE(error.path.find("00005.MES"), std::string::npos) << error.path;
  EXPECT_EQ(host.ControlBytes(), control);
  EXPECT_TRUE(std::filesystem::is_empty(host.messages() / "00005.MES"));
}

TEST(WholeOrAbsent, NoMessageDirectory) {
  HostFiles host;
  const std::string control = host.ControlBytes();
  std::filesystem::remove(host.messages());
  RunContext run = MakeRun(host);
  RequestWriter writer;
  const RunError error = RaisedBy([&] { test::SendNow(writer, run, "123/045", ""); });
  EXPECT_EQ(error.words, "Path not found");
  EXPECT_EQ(error.status, kExitNoInput);
  EXPECT_EQ(host.ControlBytes(), control);
  EXPECT_FALSE(std::filesystem::exists(host.messages()));
}

// Runs one request in a child whose file-size limit is limit bytes and gives its exit status.
int RequestUnderSizeLimit(const HostFiles& host, rlim_t limit) {
  const pid_t child = fork();
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit size{limit, limit};
    setrlimit(RLIMIT_FSIZE, &size);
    RunContext run = MakeRun(host);
    RequestWriter writer;
    int status = 0;
    try {
      test::SendNow(writer, run, "123/045", "");
    } catch (const RunError& error) {
      status = error.status;
    } catch (...) {
      status = 99;
    }
    _exit(status);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(WholeOrAbsent, WriteFailsForAFileSizeLimit) {
  // The control file is 640 bytes and grows to 768; the message file is made 2000 bytes long
  // and grows to 2621. Each limit below stops one of the two writes, wholly or part way.
  const std::string earlier = kEarlier + std::string(2000 - kEarlier.size() - 2, 'x') + "\r\n";
  for (rlim_t limit : {0, 640, 700, 767, 2000, 2001, 2100, 2620}) {
    HostFiles host;
    host.dir.Write("MAIN/GTMSGS/00005.MES", earlier);
    const Before before{host.ControlBytes(), earlier};
    EXPECT_EQ(RequestUnderSizeLimit(host, limit), kExitIoErr) << limit;
    ExpectUnchanged(host, before, "limit " + std::to_string(limit));
  }
  HostFiles host;
  host.dir.Write("MAIN/GTMSGS/00005.MES", earlier);
  EXPECT_EQ(RequestUnderSizeLimit(host, 2621), 0);  // just room enough: the message is written
  EXPECT_EQ(host.ControlBytes().size(), 768u);
  EXPECT_EQ(host.MessageBytes("00005.MES").size(), 2621u);
}

TEST(WholeOrAbsent, LockedMessageBaseGivesUpAfterTheWait) {
  // A dry run waits for the lock as the real run does and ends the same way.
  for (const bool dryRun : {false, true}) {
    HostFiles host;
    const Before before = Prepare(host);
    RecordFile other(host.control().string());  // another run's open file description
    ASSERT_TRUE(other.LockExclusive(0));
    messageBaseSettings.lockWaitMs = 200;
    RunContext run = MakeRun(host);
    RequestWriter writer;
    run.dryRun = dryRun;
    const auto start = std::chrono::steady_clock::now();
    const RunError error = RaisedBy([&] { test::SendNow(writer, run, "123/045", ""); });
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(error.words, "Message base locked by another run") << dryRun;
    EXPECT_EQ(error.status, kExitTempFail) << dryRun;
    EXPECT_GE(waited, std::chrono::milliseconds(200)) << dryRun;
    ExpectUnchanged(host, before, dryRun ? "locked, dry run" : "locked");
  }
}

// A dry run takes the lock only while it reads the base: another run can lock it right after, and
// nothing was written.
TEST(WholeOrAbsent, DryRunReleasesTheLock) {
  HostFiles host;
  const Before before = Prepare(host);
  RunContext run = MakeRun(host);
  RequestWriter writer;
  run.dryRun = true;
  test::SendNow(writer, run, "123/045", "");
  test::SendNow(writer, run, "234/567", "");
  EXPECT_EQ(writer.messageNumber, 49);
  RecordFile other(host.control().string());
  EXPECT_TRUE(other.LockExclusive(0));
  ExpectUnchanged(host, before, "dry run");
}

TEST(WholeOrAbsent, StopSignalWhileWaitingForTheLock) {
  HostFiles host;
  const Before before = Prepare(host);
  RecordFile other(host.control().string());
  ASSERT_TRUE(other.LockExclusive(0));
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  if (child == 0) {
    InstallStopSignals();
    messageBaseSettings.lockWaitMs = 20000;
    RunContext run = MakeRun(host);
    RequestWriter writer;
    const char byte = 'r';
    if (write(ready[1], &byte, 1) != 1) _exit(98);
    try {
      test::SendNow(writer, run, "123/045", "");
    } catch (const RunError& error) {
      _exit(error.status);
    }
    _exit(0);
  }
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  usleep(200000);  // the child is waiting for the lock by now
  kill(child, SIGTERM);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
  ExpectUnchanged(host, before, "stopped");
  close(ready[0]);
  close(ready[1]);
}

}  // namespace
}  // namespace telvo
