// StartPresenter and StopPresenter on a pseudo-terminal standing in for standard output: no
// screen (and not one byte) where terminfo cannot drive the terminal; otherwise the terminal is
// taken (alternate screen, echo off), shows what video memory holds within a frame, and is
// handed back as it was, with standard error's lines held back until then.
#include "platform/terminal/presenter.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/terminal/held_stderr.h"
#include "platform/terminal/screen_presence.h"
#include "platform/terminal/video.h"
#include "platform/time/tick_timer.h"
#include "screen/direct_video.h"
#include "screen/window.h"
#include "support/video_controls.h"

namespace telvo {
namespace {

// A pseudo-terminal whose slave side replaces stdout (and a pipe stderr) for the test's length;
// a thread drains the master side so the presenter never blocks on a full terminal.
class PtyStdout {
 public:
  // answerAfterMs: the terminal answers each cursor-position question that long after it came
  // (negative: it answers none, as a plain pseudo-terminal).
  explicit PtyStdout(const char* term, int answerAfterMs = -1) : answerAfterMs_(answerAfterMs) {
    const char* old = getenv("TERM");
    if (old != nullptr) savedTerm_ = old;
    if (term != nullptr)
      setenv("TERM", term, 1);
    else
      unsetenv("TERM");
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    grantpt(master_);
    unlockpt(master_);
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    int errPipe[2];
    if (pipe(errPipe) == 0) {
      errRead_ = errPipe[0];
      errWrite_ = errPipe[1];
    }
    fflush(stdout);
    savedOut_ = dup(STDOUT_FILENO);
    savedErr_ = dup(STDERR_FILENO);
    dup2(slave_, STDOUT_FILENO);
    dup2(errWrite_, STDERR_FILENO);
    fcntl(errRead_, F_SETFL, O_NONBLOCK);
    drainer_ = std::thread([this] {
      char buf[4096];
      for (;;) {
        pollfd p{master_, POLLIN, 0};
        if (poll(&p, 1, 20) > 0) {
          ssize_t n = read(master_, buf, sizeof buf);
          if (n <= 0) break;
          std::size_t questions = 0;
          {
            std::lock_guard lock(mutex_);
            bytes_.append(buf, static_cast<std::size_t>(n));
            for (std::size_t at; (at = bytes_.find("\x1b[6n", scanned_)) != std::string::npos;) {
              scanned_ = at + 4;
              ++questions;
            }
          }
          for (; answerAfterMs_ >= 0 && questions > 0; --questions) {
            std::this_thread::sleep_for(std::chrono::milliseconds(answerAfterMs_));
            if (write(master_, "\x1b[1;1R", 6) != 6) break;
            answers_.fetch_add(1);
          }
        } else if (stop_.load()) {
          break;
        }
      }
    });
  }
  ~PtyStdout() {
    dup2(savedOut_, STDOUT_FILENO);
    dup2(savedErr_, STDERR_FILENO);
    stop_.store(true);
    drainer_.join();
    for (int fd : {savedOut_, savedErr_, slave_, master_, errRead_, errWrite_}) close(fd);
    if (savedTerm_)
      setenv("TERM", savedTerm_->c_str(), 1);
    else
      unsetenv("TERM");
  }
  std::string Bytes() {
    std::lock_guard lock(mutex_);
    return bytes_;
  }
  // Waits up to 5 s for the terminal to have received text.
  bool WaitFor(const std::string& text) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
      if (Bytes().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  // Waits up to 10 s for the terminal to have answered count questions and for the answers to
  // have been read off its input.
  bool WaitForAnswersRead(int count) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      if (answers_.load() >= count && !InputPending()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  // Everything the terminal received before this call (a marker written behind it comes back).
  std::string Settled() {
    const std::string marker = "<settled>";
    if (write(slave_, marker.data(), marker.size()) < 0 || !WaitFor(marker)) return "(no marker)";
    std::string all = Bytes();
    return all.substr(0, all.find(marker));
  }
  std::string Stderr() {
    std::string out;
    char buf[256];
    for (ssize_t n; (n = read(errRead_, buf, sizeof buf)) > 0;)
      out.append(buf, static_cast<std::size_t>(n));
    return out;
  }
  // Gives the terminal a size in cells.
  void SetSize(unsigned short rows, unsigned short columns) {
    winsize size{};
    size.ws_row = rows;
    size.ws_col = columns;
    ioctl(slave_, TIOCSWINSZ, &size);
  }
  // Types text on the terminal's keyboard.
  void Type(const std::string& text) {
    if (write(master_, text.data(), text.size()) < 0) ADD_FAILURE() << "typing failed";
  }
  // Whether a program that reads the terminal now (the shell after the run) would get input.
  bool InputPending() const {
    pollfd p{slave_, POLLIN, 0};
    return poll(&p, 1, 0) > 0;
  }
  termios Modes() const {
    termios t{};
    tcgetattr(slave_, &t);
    return t;
  }

 private:
  int answerAfterMs_ = -1;
  std::size_t scanned_ = 0;  // bytes_ looked through for questions
  std::optional<std::string> savedTerm_;
  int master_ = -1, slave_ = -1, savedOut_ = -1, savedErr_ = -1, errRead_ = -1, errWrite_ = -1;
  std::mutex mutex_;
  std::string bytes_;
  std::atomic<bool> stop_{false};
  std::atomic<int> answers_{0};  // answers written so far
  std::thread drainer_;
};

TEST(PresenterOnPty, NoScreenAndNoByteWhereTerminfoCannotDriveTheTerminal) {
  for (const char* term : {static_cast<const char*>(nullptr), "", "dumb", "no-such-terminal"}) {
    PtyStdout pty(term);
    EXPECT_FALSE(StartPresenter()) << (term ? term : "(unset)");
    EXPECT_FALSE(ScreenPresent());
    VPRINT(1, 1, "nothing shows", 0x1F);
    ReportLine("said at once");
    StopPresenter();
    EXPECT_EQ(pty.Settled(), "") << (term ? term : "(unset)");
    EXPECT_EQ(pty.Stderr(), "said at once\n");
  }
}

TEST(PresenterOnPty, TakesTheTerminalShowsWritesAndHandsItBack) {
  test::ResetVideo();
  PtyStdout pty("xterm-256color");
  termios before = pty.Modes();
  ASSERT_TRUE(StartPresenter());
  EXPECT_TRUE(ScreenPresent());
  EXPECT_TRUE(StartPresenter());  // already running: nothing more
  ASSERT_TRUE(pty.WaitFor("\x1b[?1049h"));
  EXPECT_EQ(pty.Modes().c_lflag & ECHO, 0u);

  auto written = std::chrono::steady_clock::now();
  VPRINT(3, 10, "shown\x1b", 0x1F);
  ASSERT_TRUE(pty.WaitFor("shown\u2190"));
  auto latency = std::chrono::steady_clock::now() - written;
  // Recorded, not asserted: how soon a write shows is a measurement, not a pass/fail rule.
  RecordProperty(
      "write_to_terminal_us",
      static_cast<int>(std::chrono::duration_cast<std::chrono::microseconds>(latency).count()));
  ReportLine("telvo: held back");
  EXPECT_EQ(pty.Stderr(), "");

  VPRINT(4, 10, "last", 0x1F);
  StopPresenter();
  EXPECT_FALSE(ScreenPresent());
  std::string all = pty.Settled();
  std::size_t last = all.find("last");
  std::size_t back = all.rfind("\x1b[?1049l");
  ASSERT_NE(last, std::string::npos) << "the final state is shown before the hand-back";
  EXPECT_LT(last, back);
  EXPECT_NE(all.find("\x1b[?25h", last), std::string::npos);  // cursor visible again
  EXPECT_EQ(pty.Modes().c_lflag, before.c_lflag);
  EXPECT_EQ(pty.Stderr(), "telvo: held back\n");
  StopPresenter();  // twice is harmless
  EXPECT_EQ(pty.Settled(), all);
}

// Keys typed while the screen is up are the run's to drop: after the hand-back nothing of them is
// left for the shell, though the line was complete (Enter) before the run ended.
TEST(PresenterOnPty, KeysTypedWhileTheScreenIsUpAreLeftToNobody) {
  test::ResetVideo();
  PtyStdout pty("xterm-256color");
  ASSERT_TRUE(StartPresenter());
  ASSERT_TRUE(pty.WaitFor("\x1b[?1049h"));
  EXPECT_EQ(pty.Modes().c_lflag & ICANON, 0u);  // the terminal's answers come without a line end
  pty.Type("touch TYPED\r");
  VPRINT(3, 10, "typed", 0x1F);
  ASSERT_TRUE(pty.WaitFor("typed"));
  pty.Type("q\x1b[A");
  StopPresenter();
  EXPECT_FALSE(pty.InputPending());
}

// A frame waits for the terminal's answer to the question after it: the screen counts as shown
// only then. A terminal that answers none shows a frame once it is written. Under a launcher (the
// process does not lead its process group) the take-over asks, and once more behind a frame of a
// kilobyte or more; a link that answers that at once keeps up and is asked nothing more (a frame
// counts as shown once written), while a slow one is asked for a reader's wait. Run from a process
// that leads its group, the launcher's cases are skipped: the test cannot leave a group it leads.
TEST(PresenterOnPty, TheScreenIsShownWhenTheTerminalAnswers) {
  const pid_t ownGroup = getpgrp();
  const bool launched = ownGroup != getpid();
  for (bool underLauncher : {false, true}) {
    if (underLauncher && !launched) {
      std::cout << "launcher cases skipped: the test leads its process group\n";
      continue;
    }
    if (launched) {
      ASSERT_EQ(setpgid(0, underLauncher ? ownGroup : 0), 0);
    }
    for (int answerAfterMs : {-1, 0, 300}) {
      SCOPED_TRACE(std::string(underLauncher ? "under a launcher, " : "leading its group, ") +
                   std::to_string(answerAfterMs) + " ms");
      test::ResetVideo();
      PtyStdout pty("xterm-256color", answerAfterMs);
      ASSERT_TRUE(StartPresenter());
      ASSERT_TRUE(pty.WaitFor("\x1b[?1049h"));
      // The take-over's question answered and its answer read: the frames are asked about now.
      if (answerAfterMs >= 0) {
        ASSERT_TRUE(pty.WaitForAnswersRead(1));
      }
      if (underLauncher) {
        // A frame of some kilobytes, and its question's answer, which measures the link.
        for (int row = 1; row <= 25; ++row) VPRINT(row, 1, std::string(80, 'x'), 0x1F);
        ASSERT_TRUE(pty.WaitFor(std::string(80, 'x')));
        if (answerAfterMs >= 0) {
          ASSERT_TRUE(pty.WaitForAnswersRead(2));
        }
      }
      const std::size_t asked = pty.Bytes().size();
      VPRINT(3, 10, "@", 0x1F);  // one cell: one frame holds all of it
      auto waited = std::chrono::steady_clock::now();
      EXPECT_TRUE(WaitForScreenShown(std::chrono::seconds(3)));
      auto took = std::chrono::steady_clock::now() - waited;
      EXPECT_TRUE(pty.WaitFor("@"));
      const std::string all = pty.Settled();
      const bool question = all.find("\x1b[6n", all.find("@", asked)) != std::string::npos;
      // Asked, except of a terminal that answers none and of a quick link under a launcher.
      EXPECT_EQ(question, answerAfterMs == 300 || (answerAfterMs == 0 && !underLauncher));
      if (answerAfterMs == 300) {
        EXPECT_GE(took, std::chrono::milliseconds(250));
      } else {  // shown once written, not after the 2 s a frame may wait
        EXPECT_LT(took, std::chrono::milliseconds(1500));
      }
      StopPresenter();
    }
  }
}

// A terminal smaller than the screen shows its top-left part, and after the hand-back one notice
// says how small it was, when it left out something other than blanks; a terminal that leaves out
// only blank rows (80 x 24, the screen's last row blank in any colour), or one of the screen's
// size, gets none.
TEST(PresenterOnPty, ATooSmallTerminalIsNoticedOnceAfterTheHandBack) {
  const struct {
    unsigned short rows, columns;
    bool lastRowWritten;  // a text in the screen's last row
    const char* notice;
  } kSizes[] = {
      {20, 60, false,
       "telvo: notice: the terminal is 60 x 20, smaller than the 80 x 25 the screen needs: only "
       "its top-left part was shown\n"},
      {24, 80, true,
       "telvo: notice: the terminal is 80 x 24, smaller than the 80 x 25 the screen needs: only "
       "its top-left part was shown\n"},
      {24, 80, false, ""},
      {25, 80, true, ""},
      {50, 132, true, ""},
  };
  for (const auto& size : kSizes) {
    test::ResetVideo();
    PtyStdout pty("xterm-256color");
    pty.SetSize(size.rows, size.columns);
    ASSERT_TRUE(StartPresenter());
    VPRINT(25, 1, std::string(80, ' '), 0x1F);  // a blank last row, in colour
    VPRINT(3, 70, "sized", 0x1F);
    if (size.lastRowWritten) VPRINT(25, 2, "cut", 0x1F);
    ASSERT_TRUE(pty.WaitFor(size.columns < 70 ? "\x1b[?1049h" : "sized"));
    WaitForScreenShown(std::chrono::seconds(3));
    StopPresenter();
    EXPECT_EQ(pty.Stderr(), size.notice) << size.columns << " x " << size.rows;
  }
}

// The opening animation reaches the terminal frame by frame: the top-left corner of every step
// shown is sent, where one frame would send only the finished window's. A long animation shows
// only some of its steps (29 here), so that it stays short.
TEST(PresenterOnPty, OpeningAnimationShowsItsStepsAsFramesOfTheirOwn) {
  test::ResetVideo();
  PtyStdout pty("xterm-256color");
  ASSERT_TRUE(StartPresenter());
  ASSERT_TRUE(pty.WaitFor("\x1b[?1049h"));
  auto started = std::chrono::steady_clock::now();
  DrawWindow(4, 10, 20, 70, 7, 1, 0, 1, -1, 3, "");
  auto took = std::chrono::steady_clock::now() - started;
  RecordProperty(
      "animation_us",
      static_cast<int>(std::chrono::duration_cast<std::chrono::microseconds>(took).count()));
  StopPresenter();
  std::string all = pty.Settled();
  std::size_t corners = 0;
  for (std::size_t at = all.find("\u2554"); at != std::string::npos;
       at = all.find("\u2554", at + 1))
    ++corners;
  EXPECT_GE(corners, 8u) << "steps shown";
  EXPECT_LE(corners, 13u) << "steps shown";
}

// The ids of this process's threads.
std::set<std::string> ThreadIds() {
  std::set<std::string> ids;
  if (DIR* dir = opendir("/proc/self/task")) {
    while (dirent* entry = readdir(dir))
      if (entry->d_name[0] != '.') ids.insert(entry->d_name);
    closedir(dir);
  }
  return ids;
}

// The blocked-signal mask of one of this process's threads, as /proc shows it.
unsigned long long BlockedSignals(const std::string& id) {
  std::ifstream status("/proc/self/task/" + id + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("SigBlk:", 0) == 0) return std::stoull(line.substr(7), nullptr, 16);
  return 0;
}

// Our threads start with the main thread's signals blocked (their creator blocks them around the
// creation), and the creator has its own mask back afterwards.
TEST(PresenterOnPty, OwnThreadsStartWithTheMainThreadSignalsBlocked) {
  test::ResetVideo();
  sigset_t callerBefore, callerAfter;
  std::vector<std::pair<std::string, unsigned long long>> started;  // thread id, blocked mask
  {
    PtyStdout pty("xterm-256color");  // stdout is the terminal here: checks come after
    pthread_sigmask(SIG_SETMASK, nullptr, &callerBefore);
    std::set<std::string> before = ThreadIds();
    bool presenter = StartPresenter();
    static std::atomic<bool> ticked{false};
    bool ticks = StartTickTimer([] { ticked.store(true); });
    // Both well into their own code (pthread_create blocks everything while a thread sets up).
    bool shown = pty.WaitFor("\x1b[?1049h");
    while (ticks && !ticked.load()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    for (const std::string& id : ThreadIds())
      if (before.count(id) == 0) started.emplace_back(id, BlockedSignals(id));
    pthread_sigmask(SIG_SETMASK, nullptr, &callerAfter);
    StopTickTimer();
    StopPresenter();
    ASSERT_TRUE(presenter && ticks && shown);
  }
  EXPECT_EQ(started.size(), 2u);
  for (const auto& [id, blocked] : started) {
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH, SIGUSR1, SIGUSR2,
                    SIGALRM, SIGPROF, SIGXCPU})
      EXPECT_TRUE(blocked & (1ULL << (sig - 1))) << "thread " << id << ", signal " << sig;
    // A fault is the faulting thread's own: blocked, it would end the process with no hand-back.
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS})
      EXPECT_FALSE(blocked & (1ULL << (sig - 1))) << "thread " << id << ", signal " << sig;
  }
  for (int sig = 1; sig < 32; ++sig)
    EXPECT_EQ(sigismember(&callerAfter, sig), sigismember(&callerBefore, sig)) << sig;
}

}  // namespace
}  // namespace telvo
