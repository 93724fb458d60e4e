// The message base against what a hostile world does to a run of build/telvo: closed and
// stalled standard descriptors, broken symbolic links, inputs that never end or never come,
// a request text that is the message file, huge lines, a leftover of a dead run, a roll-back that
// fails, and reports that must stay readable. Every case checks the files byte for byte.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/base_reader.h"
#include "e2e/e2e_host.h"

namespace telvo {
namespace {

using namespace test;
using Clock = std::chrono::steady_clock;

const char* const kDate = "2026-12-07 10:00:00";  // a Monday
const char* const kStrace = "/usr/bin/strace";

// How a child's standard descriptors are set up: a file in the scratch directory, closed, or a
// descriptor of the test's.
constexpr int kToScratch = -2;
constexpr int kClosed = -1;

struct Child {
  pid_t pid = -1;
};

// Starts program (build/telvo unless given) on the host with args; fd 0 is /dev/null, fd 1 and
// 2 as asked.
Child Start(const SampleHost& host, const std::vector<std::string>& args, int out = kToScratch,
            int err = kToScratch, int in = kToScratch, const std::string& program = TELVO_BINARY,
            const EnvChanges& extra = {}) {
  EnvChanges changes = host.Environment(kDate);
  for (const auto& [name, value] : extra) changes[name] = value;
  std::vector<std::string> envText = {"PATH=/usr/bin:/bin", "LANG=C.UTF-8", "TERM=dumb"};
  if (const char* tz = std::getenv("TZ")) envText.push_back(std::string("TZ=") + tz);
  for (const auto& [name, value] : changes) {
    if (value) envText.push_back(name + "=" + *value);
  }
  std::vector<std::string> argText = {program};
  argText.insert(argText.end(), args.begin(), args.end());
  const std::string outPath = (host.scratch.path() / "stdout").string();
  const std::string errPath = (host.scratch.path() / "stderr").string();
  const pid_t pid = fork();
  if (pid == 0) {
    const auto place = [](int target, int given, const std::string& path, int flags) {
      if (given == kClosed) {
        close(target);
      } else if (given == kToScratch) {
        const int fd = open(path.c_str(), flags, 0644);
        dup2(fd, target);
        if (fd != target) close(fd);
      } else {
        dup2(given, target);
      }
    };
    place(0, in, "/dev/null", O_RDONLY);
    place(1, out, outPath, O_WRONLY | O_CREAT | O_TRUNC);
    place(2, err, errPath, O_WRONLY | O_CREAT | O_TRUNC);
    std::vector<char*> argv;
    for (std::string& arg : argText) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : envText) envp.push_back(entry.data());
    envp.push_back(nullptr);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  return {pid};
}

struct Ended {
  int status = -1;
  std::string out;
  std::string err;
  long maxRssKiB = 0;
};

// Waits for the child at most timeout (then kills it and fails).
Ended Wait(const SampleHost& host, Child child,
           std::chrono::milliseconds timeout = std::chrono::seconds(60)) {
  const auto deadline = Clock::now() + timeout;
  int wstatus = 0;
  rusage usage{};
  while (wait4(child.pid, &wstatus, WNOHANG, &usage) == 0) {
    if (Clock::now() > deadline) {
      kill(child.pid, SIGKILL);
      wait4(child.pid, &wstatus, 0, &usage);
      ADD_FAILURE() << "the run did not end in time";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  Ended ended;
  ended.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  ended.maxRssKiB = usage.ru_maxrss;
  const auto read = [](const fs::path& file) { return fs::exists(file) ? ReadBytes(file) : ""; };
  ended.out = read(host.scratch.path() / "stdout");
  ended.err = read(host.scratch.path() / "stderr");
  return ended;
}

// Waits until the child sleeps in a poll for input, as its wait channel tells; where the kernel
// does not tell, half a second, which is long enough on an idle machine.
void WaitUntilWaitingForInput(Child child) {
  const std::string wchan = "/proc/" + std::to_string(child.pid) + "/wchan";
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  bool told = false;
  while (Clock::now() < deadline) {
    const std::string channel = fs::exists(wchan) ? ReadBytes(wchan) : "";
    if (channel.find("poll") != std::string::npos) return;
    told = told || (!channel.empty() && channel != "0");
    if (!told && Clock::now() > deadline - std::chrono::milliseconds(4500)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

Ended RunOn(const SampleHost& host, const std::vector<std::string>& args) {
  return Wait(host, Start(host, args));
}

// Why runs cannot be traced here (no strace, or a sanitizer's runtime, which does not run under
// ptrace); empty when they can.
std::string UntracedBecause() {
  if (access(kStrace, X_OK) != 0) return "strace is not installed";
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return "sanitizer runtimes do not run under ptrace";
#else
  return "";
#endif
}

// Runs build/telvo with args on host under strace -f with the options given (the calls traced,
// the faults injected), its log thrown away.
Ended RunUnderStrace(const SampleHost& host, const std::vector<std::string>& options,
                     const std::vector<std::string>& args) {
  std::vector<std::string> all = {"-f", "-o", "/dev/null"};
  all.insert(all.end(), options.begin(), options.end());
  all.push_back(TELVO_BINARY);
  all.insert(all.end(), args.begin(), args.end());
  return Wait(host, Start(host, all, kToScratch, kToScratch, kToScratch, kStrace));
}

std::string Sub(std::string text, const SampleHost& host) {
  for (std::size_t at; (at = text.find("{root}")) != std::string::npos;) {
    text.replace(at, 6, host.root());
  }
  return text;
}

// Runs args and checks that it left the message base byte for byte as it was.
Ended RunLeavingTheBase(const SampleHost& host, const std::vector<std::string>& args) {
  const auto before = Snapshot(host.area());
  const Ended ended = RunOn(host, args);
  EXPECT_EQ(Snapshot(host.area()), before) << "the base changed";
  return ended;
}

// The message base after a normal run of args on a fresh host: the reference for the others.
std::map<std::string, std::string> ReferenceArea(const std::vector<std::string>& args) {
  SampleHost host;
  EXPECT_EQ(RunOn(host, args).status, 0);
  return Snapshot(host.area());
}

class MessageBaseE2e : public ::testing::Test {
 public:
  void SetUp() override {
    ASSERT_FALSE(FaketimeLibrary().empty()) << "libfaketimeMT.so.1 not found";
  }
};

// The files of the host a run opened with a descriptor of 0, 1 or 2, as strace -o log shows its
// opens: "PID openat(AT_FDCWD, "path", flags) = fd".
std::vector<std::string> HostFilesOnStandardDescriptors(const std::string& log,
                                                        const std::string& root) {
  std::vector<std::string> taken;
  std::istringstream lines(ReadBytes(log));
  for (std::string line; std::getline(lines, line);) {
    if (line.find("open") == std::string::npos || line.find(root) == std::string::npos) continue;
    const std::size_t equals = line.rfind(" = ");
    if (equals == std::string::npos) continue;
    const char* result = line.c_str() + equals + 3;
    char* end = nullptr;
    const long fd = std::strtol(result, &end, 10);
    if (end != result && fd >= 0 && fd <= 2) taken.push_back(line);
  }
  return taken;
}

// A closed standard descriptor is taken by /dev/null before the run opens anything: no file of
// the host (the base, a request text) ever gets its number, where a line for standard output or
// standard error would land. Each case runs twice: with the fixed date, leaving the reference's
// base byte for byte; and under strace, which shows the descriptor of every open, without
// libfaketime, whose preload library itself takes the lowest free descriptor before the program
// starts (and so would fill a closed standard error). The third target is not in the node list,
// so the run also writes a notice to standard error while its request text is open.
TEST_F(MessageBaseE2e, ClosedStandardDescriptorsNeverBecomeTheBase) {
  const std::vector<std::string> args = {"NOW", "123/045", "234/567", "999/999"};
  const auto reference = ReferenceArea(args);
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  const bool traced = false;  // sanitizer runtimes do not run under ptrace
#else
  const bool traced = access(kStrace, X_OK) == 0;
#endif
  struct Case {
    const char* name;
    int in, out, err;
  };
  for (const Case& c : {Case{"stdout", kToScratch, kClosed, kToScratch},
                        Case{"stderr", kToScratch, kToScratch, kClosed},
                        Case{"all three", kClosed, kClosed, kClosed}}) {
    SampleHost host;
    const Ended ended = Wait(host, Start(host, args, c.out, c.err, c.in));
    EXPECT_EQ(ended.status, 0) << c.name;
    EXPECT_EQ(Snapshot(host.area()), reference) << c.name;
    if (!traced) continue;
    SampleHost again;
    const std::string log = (again.scratch.path() / "strace.log").string();
    std::vector<std::string> run = {"-f",        "-qq", "-o", log, "-e", "trace=open,openat",
                                    TELVO_BINARY};
    run.insert(run.end(), args.begin(), args.end());
    const Ended untimed =
        Wait(again, Start(again, run, c.out, c.err, c.in, kStrace,
                          {{"LD_PRELOAD", std::nullopt}, {"FAKETIME", std::nullopt}}));
    EXPECT_EQ(untimed.status, 0) << c.name;
    const BaseReading base = ReadBase(again.area());
    EXPECT_TRUE(base.problems.empty()) << c.name;
    EXPECT_EQ(base.numbers.empty() ? 0 : base.numbers.back(), 50) << c.name;
    EXPECT_EQ(HostFilesOnStandardDescriptors(log, again.root()), std::vector<std::string>{})
        << c.name;
  }
}

// A log reader that has stopped reading must not keep the base locked: the plain line is
// printed after the lock is released, so a second run goes on at once.
TEST_F(MessageBaseE2e, AStalledStandardOutputDoesNotHoldTheLock) {
  SampleHost host;
  int pipeFds[2];
  ASSERT_EQ(pipe2(pipeFds, O_CLOEXEC), 0);
  fcntl(pipeFds[1], F_SETFL, O_NONBLOCK);
  const std::string filler(4096, 'f');
  while (write(pipeFds[1], filler.data(), filler.size()) > 0) {
  }
  fcntl(pipeFds[1], F_SETFL, 0);
  const Child stalled = Start(host, {"NOW", "123/045"}, pipeFds[1]);
  close(pipeFds[1]);
  // Wait until its message is in, then start a second run beside it.
  const auto control = host.area() / "MESSAGE.CTL";
  const auto size = fs::file_size(control);
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (fs::file_size(control) == size && Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_EQ(fs::file_size(control), size + 128);
  const auto started = Clock::now();
  const Ended other =
      Wait(host, Start(host, {"NOW", "234/567"}, kClosed, kClosed), std::chrono::seconds(20));
  EXPECT_EQ(other.status, 0);
  EXPECT_LT(Clock::now() - started, std::chrono::seconds(5)) << "the second run waited";
  std::string drained;
  char buffer[65536];
  for (ssize_t got; (got = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
    drained.append(buffer, got);
  close(pipeFds[0]);
  EXPECT_EQ(Wait(host, stalled).status, 0);
  EXPECT_NE(drained.find("Writing Msg #48"), std::string::npos);
  const BaseReading base = ReadBase(host.area());
  ASSERT_GE(base.numbers.size(), 2u);
  EXPECT_EQ(base.numbers.back(), 49);
  EXPECT_TRUE(base.problems.empty());
}

struct BrokenCase {
  const char* name;
  const char* link;  // replaced by a symbolic link into a share that is not mounted
  std::vector<std::string> args;
  std::function<void(const SampleHost&)> setup;
};

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class BrokenLinks : public MessageBaseE2e, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenLinks, EndTheRunWithAClearErrorAndTouchNothing) {
  const BrokenCase& c = GetParam();
  SampleHost host;
  if (c.setup) c.setup(host);
  const fs::path link = host.drive.path() / c.link;
  fs::remove(link);
  fs::create_symlink(host.drive.path() / "unmounted" / "share" / link.filename(), link);
  const auto before = Snapshot(host.drive.path());
  const Ended ended = Wait(host, Start(host, c.args), std::chrono::seconds(20));
  EXPECT_EQ(ended.status, 66) << ended.err;
  EXPECT_EQ(ended.err, "telvo: Broken symbolic link: " + link.string() + "\n");
  EXPECT_EQ(Snapshot(host.drive.path()), before);
  EXPECT_TRUE(fs::is_symlink(link));
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenLinks,
    ::testing::Values(
        BrokenCase{"MessageFile", "GT/MAIN/GTMSGS/00005.MES", {"NOW", "123/045"}, nullptr},
        BrokenCase{"ControlFile", "GT/MAIN/MESSAGE.CTL", {"NOW", "123/045"}, nullptr},
        BrokenCase{"NodeList", "GT/NODELIST.BBS", {"NOW", "123/045"}, nullptr},
        BrokenCase{"TextList", "TELVO/TEXTS.LST", {"NOW", "/T:TEXTS.LST", "123/045"}, nullptr},
        BrokenCase{"ListFile", "TELVO/BOARDS.LST", {"NOW", "/N:BOARDS.LST"}, nullptr},
        BrokenCase{"RequestText",
                   "TELVO/GONE.TXT",
                   {"NOW", "/T:ONE.LST", "123/045"},
                   [](const SampleHost& host) {
                     host.Write("TELVO/ONE.LST", "C:\\TELVO\\GONE.TXT\r\n");
                   }}),
    [](const auto& p) { return std::string(p.param.name); });

// Request texts that never end, or never come: the run ends, and nothing is written.
TEST_F(MessageBaseE2e, EndlessAndSilentRequestTextsEndTheRun) {
  {
    SampleHost host;
    host.Write("TELVO/ONE.LST", "/dev/zero\r\n");
    const Ended ended = RunLeavingTheBase(host, {"NOW", "/T:ONE.LST", "123/045"});
    EXPECT_EQ(ended.status, 65);
    EXPECT_EQ(ended.err, "telvo: Input too large (over 64 MiB): /dev/zero\n");
  }
  struct Case {
    const char* name;
    bool writer;  // a writer holds the FIFO open and writes nothing
    int signal;
  };
  for (const Case& c : {Case{"nobody writes, SIGTERM", false, SIGTERM},
                        Case{"a silent writer, SIGTERM", true, SIGTERM},
                        Case{"a silent writer, SIGINT", true, SIGINT},
                        Case{"nobody writes, SIGHUP", false, SIGHUP}}) {
    SampleHost host;
    const fs::path fifo = host.own() / "SILENT.TXT";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    host.Write("TELVO/ONE.LST", "C:\\TELVO\\SILENT.TXT\r\n");
    const int writer = c.writer ? open(fifo.c_str(), O_RDWR | O_CLOEXEC) : -1;
    const auto before = Snapshot(host.area());
    const Child child = Start(host, {"NOW", "/T:ONE.LST", "123/045"});
    WaitUntilWaitingForInput(child);
    kill(child.pid, c.signal);
    const auto signalled = Clock::now();
    const Ended ended = Wait(host, child, std::chrono::seconds(10));
    EXPECT_LT(Clock::now() - signalled, std::chrono::seconds(3)) << c.name;
    EXPECT_EQ(ended.status, 128 + c.signal) << c.name << ": " << ended.err;
    EXPECT_EQ(ended.err, Sub("telvo: Stopped by signal " + std::to_string(c.signal) +
                                 ": {root}/TELVO/SILENT.TXT\n",
                             host))
        << c.name;
    EXPECT_EQ(Snapshot(host.area()), before) << c.name;
    if (writer >= 0) close(writer);
    // The lock went with the run: the next run writes its message.
    EXPECT_EQ(RunOn(host, {"NOW", "123/045"}).status, 0) << c.name;
  }
}

// Whether another process can take a classic POSIX write lock on the file within seconds, as a
// DOS emulator running the host would.
bool AnotherProcessCanLock(const fs::path& file) {
  const int fd = open(file.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  bool locked = false;
  while (!(locked = fcntl(fd, F_SETLK, &lock) == 0) && Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  close(fd);  // releases it
  return locked;
}

// An input that is slow or silent holds the run while it is read, but never the base's lock: a
// FIFO request text is read to its end before the lock is taken, and a message file that is a
// FIFO is refused without being opened.
TEST_F(MessageBaseE2e, NoInputHoldsTheLock) {
  struct Case {
    const char* name;
    const char* fifo;  // below the host's root
    std::vector<std::string> args;
    bool writer;  // a writer holds the FIFO open, writes a line, then nothing
  };
  for (const Case& c :
       {Case{"telvo.msg that nobody opens", "TELVO/telvo.msg", {"NOW", "123/045"}, false},
        Case{"telvo.msg whose writer goes quiet", "TELVO/telvo.msg", {"NOW", "123/045"}, true},
        Case{"a picked text whose writer goes quiet",
             "TELVO/SILENT.TXT",
             {"NOW", "/T:ONE.LST", "123/045"},
             true}}) {
    SampleHost host;
    const fs::path fifo = host.root() + "/" + c.fifo;
    fs::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    host.Write("TELVO/ONE.LST", "C:\\TELVO\\SILENT.TXT\r\n");
    const int writer = c.writer ? open(fifo.c_str(), O_RDWR | O_CLOEXEC) : -1;
    if (writer >= 0) {
      ASSERT_EQ(write(writer, "Hello,\r\n", 8), 8);
    }
    const auto before = Snapshot(host.area());
    const Child child = Start(host, c.args);
    WaitUntilWaitingForInput(child);
    EXPECT_TRUE(AnotherProcessCanLock(host.area() / "MESSAGE.CTL")) << c.name;
    kill(child.pid, SIGTERM);
    const Ended ended = Wait(host, child, std::chrono::seconds(10));
    EXPECT_EQ(ended.status, 128 + SIGTERM) << c.name << ": " << ended.err;
    EXPECT_EQ(Snapshot(host.area()), before) << c.name;
    if (writer >= 0) close(writer);
  }
  SampleHost host;
  const fs::path messages = host.area() / "GTMSGS" / "00005.MES";
  fs::remove(messages);
  ASSERT_EQ(mkfifo(messages.c_str(), 0600), 0);
  const Ended ended = Wait(host, Start(host, {"NOW", "123/045"}), std::chrono::seconds(10));
  EXPECT_EQ(ended.status, 65);
  EXPECT_EQ(ended.err,
            "telvo: Message base refused: 00005.MES is not a regular file (telvo "
            "--check reports the whole base): " +
                messages.string() + "\n");
  EXPECT_TRUE(AnotherProcessCanLock(host.area() / "MESSAGE.CTL"));
}

// A FIFO request text whose writer finishes is read whole before the lock and copied as a file.
TEST_F(MessageBaseE2e, AFifoRequestTextIsCopiedWhole) {
  SampleHost host;
  const fs::path fifo = host.own() / "telvo.msg";
  fs::remove(fifo);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const Child child = Start(host, {"NOW", "123/045"});
  WaitUntilWaitingForInput(child);  // it has the FIFO open and waits for its writer
  const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  const std::string body = "Dear Sysop,\r\nyour echo list, please.\r\n";
  ASSERT_EQ(write(writer, body.data(), body.size()), static_cast<ssize_t>(body.size()));
  close(writer);
  const Ended ended = Wait(host, child);
  EXPECT_EQ(ended.status, 0) << ended.err;
  const BaseReading base = ReadBase(host.area());
  ASSERT_EQ(base.texts.count(48), 1u);
  EXPECT_TRUE(base.texts.at(48).starts_with("\x18SOM7\r\n" + body)) << base.texts.at(48);
}

TEST_F(MessageBaseE2e, ARequestTextThatIsTheMessageFileIsRefused) {
  SampleHost host;
  host.Write("TELVO/ONE.LST", "C:\\GT\\MAIN\\GTMSGS\\00005.MES\r\n");
  const Ended ended = RunLeavingTheBase(host, {"NOW", "/T:ONE.LST", "123/045"});
  EXPECT_EQ(ended.status, 65);
  EXPECT_EQ(ended.err, Sub("telvo: Request text is the message file being written: "
                           "{root}/GT/MAIN/GTMSGS/00005.MES\n",
                           host));
}

// A line of any length is copied in pieces; past the size no request text reaches, the run
// ends. Memory stays small either way.
TEST_F(MessageBaseE2e, HugeLinesTakeLittleMemory) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  constexpr long kMaxRssKiB = 1024 * 1024;  // the sanitizers' shadow memory comes on top
#else
  constexpr long kMaxRssKiB = 48 * 1024;
#endif
  {
    SampleHost host;
    const fs::path fifo = host.own() / "HUGE.TXT";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    host.Write("TELVO/ONE.LST", "C:\\TELVO\\HUGE.TXT\r\n");
    const auto before = Snapshot(host.area());
    const pid_t writer = fork();
    if (writer == 0) {
      // 300 MB of one line without a line end, into the FIFO.
      execl("/bin/sh", "sh", "-c",
            ("head -c 314572800 /dev/zero | tr '\\0' x > '" + fifo.string() + "' 2>/dev/null")
                .c_str(),
            nullptr);
      _exit(127);
    }
    const Ended ended = RunOn(host, {"NOW", "/T:ONE.LST", "123/045"});
    waitpid(writer, nullptr, 0);
    EXPECT_EQ(ended.status, 65) << ended.err;
    EXPECT_EQ(ended.err,
              Sub("telvo: Input too large (over 64 MiB): {root}/TELVO/HUGE.TXT\n", host));
    EXPECT_LT(ended.maxRssKiB, kMaxRssKiB);
    EXPECT_EQ(Snapshot(host.area()), before);
  }
  {
    SampleHost host;
    const std::string line(40 * 1024 * 1024, 'y');
    host.Write("TELVO/BIG.TXT", line);
    host.Write("TELVO/ONE.LST", "C:\\TELVO\\BIG.TXT\r\n");
    const Ended ended = RunOn(host, {"NOW", "/T:ONE.LST", "123/045"});
    EXPECT_EQ(ended.status, 0) << ended.err;
    EXPECT_LT(ended.maxRssKiB, kMaxRssKiB);
    const BaseReading base = ReadBase(host.area());
    ASSERT_EQ(base.texts.count(48), 1u);
    EXPECT_EQ(base.texts.at(48).substr(0, 7 + line.size() + 2), "\x18SOM7\r\n" + line + "\r\n");
  }
}

TEST_F(MessageBaseE2e, ListFileLinesTooLongToJudgeStopTheRun) {
  const std::string longLine(70000, '1');
  SampleHost host;
  host.Write("TELVO/BOARDS.LST", "123/045\r\n" + longLine + "\r\n");
  const Ended ended = RunLeavingTheBase(host, {"NOW", "/N:BOARDS.LST"});
  EXPECT_EQ(ended.status, 65);
  EXPECT_EQ(ended.err,
            Sub("telvo: Line too long (over 65536 bytes): {root}/TELVO/BOARDS.LST\n", host));
  // Lines after the 25th are only counted: their length changes nothing.
  SampleHost counted;
  std::string list = "123/045\r\n";
  for (int i = 0; i < 30; ++i) list += (i == 28 ? longLine : std::string()) + "\r\n";
  counted.Write("TELVO/BOARDS.LST", list);
  const Ended fine = RunOn(counted, {"NOW", "/N:BOARDS.LST"});
  EXPECT_EQ(fine.status, 0) << fine.err;
}

TEST_F(MessageBaseE2e, ALeftoverOfADeadRunIsCutBackAndSaidSo) {
  if (const std::string why = UntracedBecause(); !why.empty()) GTEST_SKIP() << why;
  SampleHost host;
  const fs::path file = host.area() / "GTMSGS" / "00005.MES";
  const std::string control = (host.area() / "MESSAGE.CTL").string();
  const std::string whole = ReadBytes(file);
  // Killed as it writes the record: the whole text is in the file, with its journal.
  const Ended killed = RunUnderStrace(
      host, {"-P", control, "-e", "trace=pwrite64", "-e", "inject=pwrite64:signal=SIGKILL"},
      {"NOW", "123/045"});
  EXPECT_EQ(killed.status, 128 + SIGKILL);
  const std::string left = ReadBytes(file);
  ASSERT_GT(left.size(), whole.size());
  const std::size_t appendAt =
      whole.find('\x1A') == std::string::npos ? whole.size() : whole.find('\x1A');
  const std::string bytes = std::to_string(left.size() - appendAt);

  const Ended ended = RunOn(host, {"NOW", "123/045"});
  EXPECT_EQ(ended.status, 0) << ended.err;
  EXPECT_TRUE(ended.out.starts_with("Cut back unfinished Msg #48 in 00005.MES (" + bytes +
                                    " bytes left by a run that ended before its message was "
                                    "whole)\n"))
      << ended.out;
  EXPECT_EQ(ended.err, "telvo: Cut back an unfinished message #48 (" + bytes +
                           " bytes from offset " + std::to_string(appendAt) +
                           ", left by a run that ended before its message was whole): " +
                           file.string() + "\n");
  const BaseReading base = ReadBase(host.area());
  EXPECT_TRUE(base.problems.empty());
  EXPECT_EQ(base.numbers.back(), 48);
  EXPECT_EQ(ReadBytes(file), left);  // the same message, written once
  EXPECT_FALSE(fs::exists(host.area() / "TELVO.JNL"));
}

// A run killed after its message's record and text were on disk, before its commit: the message
// may have been read by the host already, so the next run finishes it and says so; the dry run
// and the check say what that run will do.
TEST_F(MessageBaseE2e, AWholeMessageLeftBeforeItsCommitIsFinishedAndSaidSo) {
  if (const std::string why = UntracedBecause(); !why.empty()) GTEST_SKIP() << why;
  SampleHost host;
  const fs::path file = host.area() / "GTMSGS" / "00005.MES";
  const std::string journal = (host.area() / "TELVO.JNL").string();
  // The journal's second write is its commit: killed there, the message is whole.
  const Ended killed = RunUnderStrace(
      host, {"-P", journal, "-e", "trace=pwrite64", "-e", "inject=pwrite64:signal=SIGKILL:when=2"},
      {"NOW", "123/045"});
  ASSERT_EQ(killed.status, 128 + SIGKILL);
  const std::string left = ReadBytes(file);
  const std::string control = ReadBytes(host.area() / "MESSAGE.CTL");
  ASSERT_EQ(ReadBase(host.area()).numbers.back(), 48);
  const std::string words = "Finished Msg #48 left by a run that ended before its report";

  const Ended check = RunLeavingTheBase(host, {"--check"});
  EXPECT_EQ(check.status, 65);
  EXPECT_NE(check.out.find("message 48 is whole in the files: the next run finishes it"),
            std::string::npos)
      << check.out;
  const Ended dry = RunLeavingTheBase(host, {"--dry-run", "NOW", "123/045"});
  EXPECT_EQ(dry.status, 0) << dry.err;
  EXPECT_NE(dry.out.find("Would finish Msg #48 left by a run that ended before its report"),
            std::string::npos)
      << dry.out;
  EXPECT_NE(dry.out.find("Would write Msg #49"), std::string::npos) << dry.out;

  const Ended ended = RunOn(host, {"NOW", "123/045"});
  EXPECT_EQ(ended.status, 0) << ended.err;
  EXPECT_TRUE(ended.out.starts_with(words + "\n")) << ended.out;
  EXPECT_NE(ended.out.find("Writing Msg #49 "), std::string::npos) << ended.out;
  EXPECT_EQ(ended.err, "telvo: " + words + ": " + file.string() + "\n");
  const BaseReading base = ReadBase(host.area());
  EXPECT_TRUE(base.problems.empty());
  EXPECT_EQ(base.numbers.back(), 49);
  EXPECT_EQ(ReadBytes(file).substr(0, left.size()), left);  // message 48 as it was
  EXPECT_EQ(ReadBytes(host.area() / "MESSAGE.CTL").substr(0, control.size()), control);
  EXPECT_FALSE(fs::exists(journal));
}

// A failure at the commit comes after the message is whole: it is reported after the message's
// line, nothing is taken back, and the next run goes on from it.
TEST_F(MessageBaseE2e, AFailureAtTheCommitIsReportedAfterTheMessagesLine) {
  if (const std::string why = UntracedBecause(); !why.empty()) GTEST_SKIP() << why;
  SampleHost host;
  const std::string journal = (host.area() / "TELVO.JNL").string();
  const Ended failed = RunUnderStrace(
      host, {"-P", journal, "-e", "trace=fdatasync", "-e", "inject=fdatasync:error=EIO:when=2"},
      {"NOW", "123/045", "234/567"});
  // The commit of both messages fails: they are whole on disk, and both lines come first.
  EXPECT_EQ(failed.status, 74);
  EXPECT_NE(failed.out.find("Writing Msg #48 "), std::string::npos) << failed.out;
  EXPECT_NE(failed.out.find("Writing Msg #49 "), std::string::npos) << failed.out;
  EXPECT_TRUE(failed.err.starts_with("telvo: Disk write error")) << failed.err;
  EXPECT_EQ(ReadBase(host.area()).numbers.back(), 49);
  const Ended next = RunOn(host, {"NOW", "123/045"});
  EXPECT_EQ(next.status, 0) << next.err;
  const BaseReading base = ReadBase(host.area());
  EXPECT_TRUE(base.problems.empty());
  EXPECT_EQ(base.numbers.back(), 50);
  EXPECT_FALSE(fs::exists(journal));
}

// The messages of a run go in together, but a failure at one of them keeps exactly the ones
// before it: each of the three texts of a run fails in turn (a full disk), and the base holds the
// messages before it, their lines printed, and nothing of the rest; the next run finds it whole.
TEST_F(MessageBaseE2e, AFailureAtEachMessageOfARunKeepsTheMessagesBeforeIt) {
  if (const std::string why = UntracedBecause(); !why.empty()) GTEST_SKIP() << why;
  for (int failing = 1; failing <= 3; ++failing) {
    SCOPED_TRACE("the text of message " + std::to_string(failing) + " fails");
    SampleHost host;
    const fs::path file = host.area() / "GTMSGS" / "00005.MES";
    const Ended ended =
        RunUnderStrace(host,
                       {"-P", file.string(), "-e", "trace=pwrite64", "-e",
                        "inject=pwrite64:error=ENOSPC:when=" + std::to_string(failing)},
                       {"NOW", "123/045", "234/567", "123/045"});
    EXPECT_EQ(ended.status, 74) << ended.err;
    EXPECT_TRUE(ended.err.starts_with("telvo: Disk full")) << ended.err;
    const int kept = failing - 1;
    for (int m = 0; m < 3; ++m) {
      const bool printed =
          ended.out.find("Writing Msg #" + std::to_string(48 + m) + " ") != std::string::npos;
      EXPECT_EQ(printed, m < kept) << "message " << 48 + m << ":\n" << ended.out;
    }
    const BaseReading base = ReadBase(host.area());
    EXPECT_TRUE(base.problems.empty());
    EXPECT_EQ(base.numbers.back(), 47 + kept);
    EXPECT_EQ(base.texts.count(48 + kept), 0u);
    EXPECT_FALSE(fs::exists(host.area() / "TELVO.JNL"));
    const Ended next = RunOn(host, {"NOW", "123/045"});
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_EQ(ReadBase(host.area()).numbers.back(), 48 + kept);
    EXPECT_TRUE(ReadBase(host.area()).problems.empty());
  }
}

// A request that fails before the base is touched (the second one's telvo.msg cannot be opened)
// ends the run, but the requests made before it are entered as at an orderly end, their lines
// printed before the error.
TEST_F(MessageBaseE2e, ARequestThatFailsKeepsTheRequestsMadeBeforeIt) {
  if (const std::string why = UntracedBecause(); !why.empty()) GTEST_SKIP() << why;
  SampleHost host;
  host.Write("TELVO/telvo.msg", "Please send your echo list.\r\n");
  const fs::path text = host.own() / "telvo.msg";
  const Ended ended = RunUnderStrace(
      host, {"-P", text.string(), "-e", "trace=openat", "-e", "inject=openat:error=EACCES:when=2"},
      {"NOW", "123/045", "234/567"});
  EXPECT_EQ(ended.status, 66) << ended.err;
  EXPECT_NE(ended.out.find("Writing Msg #48 To Ben Okafor"), std::string::npos) << ended.out;
  EXPECT_EQ(ended.out.find("Msg #49"), std::string::npos) << ended.out;
  EXPECT_TRUE(ended.err.starts_with("telvo: File access denied")) << ended.err;
  const BaseReading base = ReadBase(host.area());
  EXPECT_TRUE(base.problems.empty());
  EXPECT_EQ(base.numbers.back(), 48);
  EXPECT_FALSE(fs::exists(host.area() / "TELVO.JNL"));
}

// A roll-back is said in the plain lines and on standard error when the run's own message then
// fails, and the run's emptied journal does not stay.
TEST_F(MessageBaseE2e, ARollBackIsSaidWhenTheRunThenFails) {
  if (const std::string why = UntracedBecause(); !why.empty()) GTEST_SKIP() << why;
  SampleHost host;
  const fs::path file = host.area() / "GTMSGS" / "00005.MES";
  const std::string control = (host.area() / "MESSAGE.CTL").string();
  const std::string before = ReadBytes(file);
  const Ended killed = RunUnderStrace(
      host, {"-P", control, "-e", "trace=pwrite64", "-e", "inject=pwrite64:signal=SIGKILL"},
      {"NOW", "123/045"});
  ASSERT_EQ(killed.status, 128 + SIGKILL);
  // The roll-back only cuts the file (the sample host's has no Ctrl-Z tail to write back): the
  // message file's first write is the run's own text, and it fails.
  const Ended ended = RunUnderStrace(
      host,
      {"-P", file.string(), "-e", "trace=pwrite64", "-e", "inject=pwrite64:error=ENOSPC:when=1"},
      {"NOW", "123/045"});
  EXPECT_EQ(ended.status, 74);
  EXPECT_TRUE(ended.out.starts_with("Cut back unfinished Msg #48 in 00005.MES (")) << ended.out;
  EXPECT_NE(ended.err.find("\ntelvo: Cut back an unfinished message #48 ("), std::string::npos)
      << ended.err;
  EXPECT_EQ(ReadBytes(file), before);
  EXPECT_FALSE(fs::exists(host.area() / "TELVO.JNL"));
}

// A run that ends in an error removes the emptied journal its messages left, as an orderly end
// does: here the base fills up after its first message.
TEST_F(MessageBaseE2e, AnErrorEndLeavesNoEmptiedJournal) {
  SampleHost host;
  const fs::path control = host.area() / "MESSAGE.CTL";
  std::string records = ReadBytes(control);
  records[records.size() - 127] = static_cast<char>(32766 & 0xFF);
  records[records.size() - 126] = static_cast<char>(32766 >> 8);
  WriteBytes(control, records);
  const Ended ended = RunOn(host, {"NOW", "123/045", "234/567"});
  EXPECT_EQ(ended.status, 65);
  EXPECT_NE(ended.out.find("Writing Msg #32767 "), std::string::npos) << ended.out;
  EXPECT_NE(ended.err.find("Message base full"), std::string::npos) << ended.err;
  EXPECT_TRUE(fs::exists(host.area() / "GTMSGS" / "03277.MES"));
  EXPECT_FALSE(fs::exists(host.area() / "TELVO.JNL"));
}

// The journal is made and its directory synced first: when that sync fails, the run's end
// removes the journal it made.
TEST_F(MessageBaseE2e, AFailedSyncOfANewJournalsDirectoryLeavesNoJournal) {
  if (const std::string why = UntracedBecause(); !why.empty()) GTEST_SKIP() << why;
  SampleHost host;
  const auto before = Snapshot(host.area());
  const Ended ended = RunUnderStrace(
      host, {"-e", "trace=fsync", "-e", "inject=fsync:error=EIO:when=1"}, {"NOW", "123/045"});
  EXPECT_EQ(ended.status, 74);
  EXPECT_EQ(ended.err, "telvo: Disk write error: " + host.area().string() + "\n");
  EXPECT_EQ(Snapshot(host.area()), before);
}

// Host texts the Ctrl-Z rule would let a new text overwrite, or that the host would never read
// past, are refused before anything is written; the check names them.
TEST_F(MessageBaseE2e, CtrlZsThatWouldLoseAMessageRefuseTheBase) {
  struct Case {
    const char* name;
    std::string tail;  // after the host's messages in 00005.MES
    bool record48;     // the host recorded message 48 too
    std::string words;
  };
  const Case cases[] = {
      {"a recorded message after a Ctrl-Z in the tail", "\x1a\r\n\x18SOM7\r\nhost 48\r\n", true,
       "after the Ctrl-Z at offset"},
      {"a Ctrl-Z far before the end", "\x1a" + std::string(300, ' ') + "\r\n", false,
       "more than 128 bytes before its end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SampleHost host;
    const fs::path file = host.area() / "GTMSGS" / "00005.MES";
    std::string text = ReadBytes(file);
    if (const std::size_t z = text.find('\x1a'); z != std::string::npos) text.resize(z);
    WriteBytes(file, text + c.tail);
    if (c.record48) {
      const fs::path control = host.area() / "MESSAGE.CTL";
      std::string record = ReadBytes(control).substr(ReadBytes(control).size() - 128);
      record[1] = 48;
      WriteBytes(control, ReadBytes(control) + record);
    }
    const Ended ended = RunLeavingTheBase(host, {"NOW", "123/045"});
    EXPECT_EQ(ended.status, 65);
    EXPECT_TRUE(ended.err.starts_with("telvo: Message base refused: 00005.MES holds "))
        << ended.err;
    EXPECT_NE(ended.err.find(c.words), std::string::npos) << ended.err;
    const Ended dry = RunLeavingTheBase(host, {"--dry-run", "NOW", "123/045"});
    EXPECT_EQ(dry.status, 65);
    const Ended check = RunLeavingTheBase(host, {"--check"});
    EXPECT_EQ(check.status, 65);
    EXPECT_NE(check.out.find("00005.MES at offset " + std::to_string(text.size()) + ": a Ctrl-Z"),
              std::string::npos)
        << check.out;
  }
}

// Between its messages a run keeps its journal, emptied in place; a run that dies there leaves it
// so. The next run writes over it and removes it at its end.
TEST_F(MessageBaseE2e, AnEmptiedJournalLeftBetweenMessagesIsWrittenOverAndRemoved) {
  SampleHost host;
  const fs::path journal = host.area() / "TELVO.JNL";
  WriteBytes(journal, std::string(8, '\0') + std::string(2000, 'x'));
  const Ended ended = RunOn(host, {"NOW", "123/045", "123/046"});
  EXPECT_EQ(ended.status, 0) << ended.err;
  EXPECT_EQ(ended.err, "");
  const BaseReading base = ReadBase(host.area());
  EXPECT_TRUE(base.problems.empty());
  EXPECT_EQ(base.numbers.back(), 49);
  EXPECT_FALSE(fs::exists(journal));
}

TEST_F(MessageBaseE2e, ALeftoverWithoutAJournalIsRefusedNotCut) {
  SampleHost host;
  const fs::path file = host.area() / "GTMSGS" / "00005.MES";
  WriteBytes(file, ReadBytes(file) + "\x18SOM7\r\nhalf a mess");
  const std::string before = ReadBytes(file);
  const Ended ended = RunOn(host, {"NOW", "123/045"});
  EXPECT_EQ(ended.status, 65);
  EXPECT_TRUE(
      ended.err.starts_with("telvo: Message base refused: 00005.MES already holds a "
                            "start-of-message line of slot 7 or a later one, at offset "))
      << ended.err;
  EXPECT_NE(ended.err.find("(telvo --check reports the whole base): " + file.string()),
            std::string::npos)
      << ended.err;
  EXPECT_EQ(ReadBytes(file), before);
  EXPECT_EQ(ReadBase(host.area()).numbers.back(), 47);
}

// A roll-back that fails is reported after the error that caused it, and the run ends with the
// roll-back's status.
TEST_F(MessageBaseE2e, AFailedRollBackIsReportedAfterItsCause) {
  if (const std::string why = UntracedBecause(); !why.empty()) GTEST_SKIP() << why;
  SampleHost host;
  const std::string control = (host.area() / "MESSAGE.CTL").string();
  const std::string messages = (host.area() / "GTMSGS" / "00005.MES").string();
  // The text goes in; the record finds the disk full; putting the text file back fails too.
  const Ended ended =
      RunUnderStrace(host,
                     {"-P", control, "-P", messages, "-e", "trace=pwrite64,ftruncate", "-e",
                      "inject=pwrite64:error=ENOSPC:when=2", "-e", "inject=ftruncate:error=EROFS"},
                     {"NOW", "123/045"});
  EXPECT_EQ(ended.status, 73);
  EXPECT_EQ(ended.err, "telvo: Disk full: " + control +
                           "\ntelvo: Roll-back failed: Disk is write-protected: " + messages +
                           "\n");
  // The record was never written; the text that could not be cut back stays with its journal,
  // and the next run puts the file back from it before it writes the message again.
  EXPECT_EQ(ReadBase(host.area()).numbers.back(), 47);
  EXPECT_TRUE(fs::exists(host.area() / "TELVO.JNL"));
  const Ended next =
      Wait(host, Start(host, {"NOW", "123/045"}, kToScratch, kToScratch, kToScratch));
  EXPECT_EQ(next.status, 0) << next.err;
  const BaseReading base = ReadBase(host.area());
  EXPECT_EQ(base.numbers.back(), 48);
  EXPECT_EQ(base.texts.count(48), 1u);
  EXPECT_TRUE(base.problems.empty());
  EXPECT_FALSE(fs::exists(host.area() / "TELVO.JNL"));
}

TEST_F(MessageBaseE2e, ReportsShowInvisibleCharactersAndShortenLongPaths) {
  SampleHost host;
  const std::string hidden = host.root() + "/NO\xE2\x80\xAEgt";  // U+202E, right-to-left
  Ended ended = Wait(host, Start(host, {"NOW", "123/045"}, kToScratch, kToScratch, kToScratch,
                                 TELVO_BINARY, {{"GTPATH", hidden}}));
  EXPECT_EQ(ended.status, 66);
  EXPECT_EQ(ended.err, "telvo: Path not found: " + host.root() + "/NO<U+202E>gt/schedule.bbs\n");

  const std::string deep = host.root() + "/" + std::string(100000, 'd');
  ended = Wait(host, Start(host, {"NOW", "123/045"}, kToScratch, kToScratch, kToScratch,
                           TELVO_BINARY, {{"GTPATH", deep}}));
  EXPECT_EQ(ended.status, 66);
  EXPECT_LT(ended.err.size(), 300u) << ended.err.size();
  EXPECT_TRUE(ended.err.starts_with("telvo: Path not found: " + host.root())) << ended.err;
  EXPECT_TRUE(ended.err.ends_with("dddd/schedule.bbs\n")) << ended.err;
}

// A text list that is there is only read (a read-only one works); inputs that are there but
// cannot be read say so.
TEST_F(MessageBaseE2e, InputsAreOpenedForReadingAndSayWhyTheyCannotBe) {
  if (const std::string why = UntracedBecause(); !why.empty()) GTEST_SKIP() << why;
  SampleHost host;
  const std::string list = (host.own() / "TEXTS.LST").string();
  const std::string log = (host.scratch.path() / "trace").string();
  Ended ended = Wait(host, Start(host,
                                 {"-f", "-o", log, "-P", list, "-e", "trace=openat", TELVO_BINARY,
                                  "NOW", "/T:TEXTS.LST", "123/045"},
                                 kToScratch, kToScratch, kToScratch, kStrace));
  EXPECT_EQ(ended.status, 0) << ended.err;
  const std::string trace = ReadBytes(log);
  EXPECT_NE(trace.find("O_RDONLY"), std::string::npos) << trace;
  EXPECT_EQ(trace.find("O_RDWR"), std::string::npos) << trace;
  EXPECT_EQ(trace.find("O_WRONLY"), std::string::npos) << trace;

  SampleHost denied;
  const std::string text = (denied.own() / "REQ1.TXT").string();
  denied.Write("TELVO/ONE.LST", "C:\\TELVO\\REQ1.TXT\r\n");
  const auto before = Snapshot(denied.area());
  ended = Wait(denied,
               Start(denied,
                     {"-f", "-o", "/dev/null", "-P", text, "-e", "trace=openat", "-e",
                      "inject=openat:error=EACCES", TELVO_BINARY, "NOW", "/T:ONE.LST", "123/045"},
                     kToScratch, kToScratch, kToScratch, kStrace));
  EXPECT_EQ(ended.status, 66);
  EXPECT_EQ(ended.err, "telvo: File access denied: " + text + "\n");
  EXPECT_EQ(Snapshot(denied.area()), before);

  SampleHost directory;
  fs::create_directory(directory.own() / "ADIR");
  directory.Write("TELVO/ONE.LST", "C:\\TELVO\\ADIR\r\n");
  ended = RunLeavingTheBase(directory, {"NOW", "/T:ONE.LST", "123/045"});
  EXPECT_EQ(ended.status, 66);
  EXPECT_EQ(ended.err, Sub("telvo: File access denied: {root}/TELVO/ADIR\n", directory));
}

}  // namespace
}  // namespace telvo
