// The presenter: one thread that alone talks to the terminal. It sleeps until video memory
// changes (or a signal asks for something), then sends at most one frame per 1/60 s, each as a
// single write of the cells that changed.
//
// Terminal ownership on every end:
// - StopPresenter (orderly end, run-time error, and SIGINT/SIGTERM/SIGHUP, which the main thread
//   records and unwinds from) has the thread draw the last frame and hand the terminal back.
// - SIGQUIT, the crash signals and the other signals that end the program by default hand it
//   back from the handler with bytes computed at start and tcsetattr, then let the signal take
//   its previous course. A frame the thread is writing at that moment is let finish first.
// - SIGTSTP hands it back (through the thread) before the process stops; SIGCONT takes it again
//   and redraws, once the process is in the foreground. SIGWINCH redraws at the new size.
// - An atexit hook stops the presenter should the program end without StopPresenter.
// - In the background (started with &, or continued with bg) the program leaves the terminal
//   alone and looks every 200 ms whether it has been brought to the foreground: the shell's fg
//   sends no SIGCONT to a job that is already running.
// A terminal smaller than 80 x 25 shows the top-left part of the screen that fits.
#include "platform/presenter.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/console_bell.h"
#include "platform/fd_write.h"
#include "platform/presenter_wake.h"
#include "platform/stop_signal.h"
#include "platform/terminal_caps.h"
#include "platform/terminal_frame.h"

namespace telvo {
namespace {

constexpr int kTerminalFd = STDOUT_FILENO;
constexpr auto kFrameInterval = std::chrono::microseconds(1000000 / 60);
constexpr auto kForegroundLook = std::chrono::milliseconds(200);
// PresentFrame waits no longer than this for a terminal that takes no bytes.
constexpr auto kPresentFrameLimit = std::chrono::milliseconds(100);

// Signals a faulting instruction raises: they end the program whoever handles them, as abort()
// does, so the hand-back goes before any handler that was there.
constexpr std::array<int, 6> kCrashSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};

// Signals whose handlers the presenter installs while it has the terminal, each once.
constexpr auto kHandledSignals = [] {
  std::array<int, 3 + kCrashSignals.size() + kSentEndingSignals.size()> all{SIGTSTP, SIGCONT,
                                                                            SIGWINCH};
  std::size_t n = 3;
  for (int sig : kCrashSignals) all[n++] = sig;
  for (int sig : kSentEndingSignals) all[n++] = sig;
  return all;
}();

bool IsCrashSignal(int sig) {
  if (sig == SIGABRT) return true;
  for (int crash : kCrashSignals)
    if (sig == crash) return true;
  return false;
}

// Read by signal handlers: plain data filled before any handler is installed.
struct HandBackBytes {
  char bytes[512];
  std::size_t size = 0;
  termios saved{};
  bool haveTermios = false;
};
HandBackBytes handBack;
std::array<struct sigaction, 65> previousActions{};
int ackPipe[2] = {-1, -1};  // the thread's answer to a suspend request

std::atomic<bool> terminalTaken{false};  // our modes and screen are on the terminal
std::atomic<bool> running{false};        // the thread runs; handlers may ask it things
std::atomic<bool> stopRequested{false};
std::atomic<bool> suspendRequested{false};
std::atomic<bool> resumeRequested{false};
std::atomic<bool> resizeRequested{false};
std::atomic<bool> screenPresent{false};
// A handler is handing the terminal back for the end of the process; the thread takes it no more.
std::atomic<bool> endingNow{false};
// The thread is between its look at endingNow and the end of a write to the terminal.
std::atomic<bool> threadWriting{false};
std::atomic<pid_t> presenterThreadId{0};

struct Presenter {
  std::mutex mutex;       // Start/Stop and the held-back lines
  std::mutex frameMutex;  // generationShown, for PresentFrame
  std::condition_variable frameShown;
  std::uint64_t generationShown = 0;  // video memory's generation the terminal last caught up with
  std::uint64_t bellsAtStart = 0;     // rings counted before the start: the rest all sound
  TerminalCaps caps;
  termios ours{};
  std::thread thread;
  std::vector<std::string> heldLines;
  bool atexitHooked = false;
};

Presenter& State() {
  static Presenter presenter;
  return presenter;
}

void RestoreTerminalNow() noexcept {
  WriteAll(kTerminalFd, handBack.bytes, handBack.size);
  if (handBack.haveTermios) tcsetattr(kTerminalFd, TCSADRAIN, &handBack.saved);
}

TerminalSize QuerySize() {
  winsize ws{};
  if (ioctl(kTerminalFd, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return {};
  return TerminalSize{ws.ws_row, ws.ws_col};
}

bool InForeground() {
  pid_t group = tcgetpgrp(kTerminalFd);
  return group < 0 || group == getpgrp();
}

// --- the thread ---

// Brackets the thread's writes to the terminal, so an ending handler can wait for one to end
// (the flag is set before endingNow is read, and the handler sets endingNow before it reads the
// flag: one of the two sees the other).
bool BeginTerminalWrite() {
  threadWriting.store(true);
  if (!endingNow.load()) return true;
  threadWriting.store(false);
  return false;
}

void EndTerminalWrite() { threadWriting.store(false); }

void TakeOver(const Presenter& p) {
  if (!BeginTerminalWrite()) return;
  terminalTaken.store(true);
  if (handBack.haveTermios) tcsetattr(kTerminalFd, TCSADRAIN, &p.ours);
  WriteAll(kTerminalFd, p.caps.takeOver.data(), p.caps.takeOver.size());
  EndTerminalWrite();
}

void HandOver() {
  if (terminalTaken.exchange(false)) RestoreTerminalNow();
}

void PresenterLoop(Presenter& p) noexcept {
  BlockMainThreadSignals();  // blocked from the start already (StartPresenter); harmless again
  presenterThreadId.store(gettid());
  TerminalView shown;
  shown.bellsSent = p.bellsAtStart;
  TerminalSize size = QuerySize();
  // In the background the terminal is left alone until the process is in the foreground.
  bool suspended = !InForeground();
  bool awaitingContinue = false;  // handed back for a stop: only the continue ends that
  if (!suspended) TakeOver(p);
  auto lastFrame = std::chrono::steady_clock::now() - kFrameInterval;
  for (;;) {
    bool stopping = stopRequested.load();
    if (suspendRequested.exchange(false)) {
      HandOver();
      suspended = true;
      awaitingContinue = true;
      shown = TerminalView{.bellsSent = shown.bellsSent};
      char ack = 'a';
      WriteAll(ackPipe[1], &ack, 1);
    }
    if (resumeRequested.exchange(false)) awaitingContinue = false;
    if (suspended && !awaitingContinue && !stopping && InForeground()) {
      if (!terminalTaken.load()) TakeOver(p);
      suspended = false;
      size = QuerySize();
      shown = TerminalView{.bellsSent = shown.bellsSent};
    }
    if (resizeRequested.exchange(false)) {
      size = QuerySize();
      shown.cellsKnown = false;
    }
    // Not taken: suspended, or handed back by a crash handler while the process ends.
    if (!suspended && terminalTaken.load()) {
      std::this_thread::sleep_until(lastFrame + kFrameInterval);
      ClearVideoChangeNote();
      VideoSnapshot now = SnapshotVideo();
      std::string bytes =
          ComposeFrame(p.caps, shown, now.cells, now.cursor, size, ConsoleBellRings());
      if (!bytes.empty() && BeginTerminalWrite()) {
        if (!terminalTaken.load() || !WriteAll(kTerminalFd, bytes.data(), bytes.size()))
          shown.cellsKnown = false;  // redraw everything once the terminal takes bytes again
        EndTerminalWrite();
      }
      lastFrame = std::chrono::steady_clock::now();
      {
        std::lock_guard lock(p.frameMutex);
        p.generationShown = now.generation;
      }
      p.frameShown.notify_all();
    }
    if (stopping) break;
    if (suspended && !awaitingContinue)
      WaitForPresenterWakeFor(kForegroundLook);  // a slow look for the shell's fg
    else
      WaitForPresenterWake();
  }
  HandOver();
}

// --- signal handlers (main thread for the asynchronous ones) ---

void OnSuspend(int) {
  int savedErrno = errno;
  if (running.load() && terminalTaken.load()) {
    char ack;
    while (read(ackPipe[0], &ack, 1) == 1) {  // an answer that came too late last time
    }
    suspendRequested.store(true);
    WakePresenter();
    pollfd answer{ackPipe[0], POLLIN, 0};
    bool answered = poll(&answer, 1, 1000) == 1 && read(ackPipe[0], &ack, 1) == 1;
    if (!answered && terminalTaken.exchange(false)) RestoreTerminalNow();
  }
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigaction(SIGTSTP, &dfl, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  raise(SIGTSTP);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);  // the process stops here until SIGCONT
  struct sigaction again {};
  again.sa_handler = OnSuspend;
  sigemptyset(&again.sa_mask);
  again.sa_flags = 0;
  sigaction(SIGTSTP, &again, nullptr);
  if (running.load()) {
    resumeRequested.store(true);
    WakePresenter();
  }
  errno = savedErrno;
}

void OnContinue(int) {
  int savedErrno = errno;
  if (running.load()) {
    resumeRequested.store(true);
    WakePresenter();
  }
  errno = savedErrno;
}

void OnResize(int) {
  int savedErrno = errno;
  if (running.load()) {
    resizeRequested.store(true);
    WakePresenter();
  }
  errno = savedErrno;
}

// The hand-back on the way out of the process. A frame the thread is writing from another
// thread is let end first (for at most 100 ms, should the terminal take no bytes), so none of
// its tail lands on the main screen after the hand-back.
void HandBackForTheEnd() noexcept {
  endingNow.store(true);
  if (gettid() != presenterThreadId.load()) {
    for (int waited = 0; waited < 100 && threadWriting.load(); ++waited) {
      timespec millisecond{0, 1000000};
      nanosleep(&millisecond, nullptr);
    }
  }
  if (terminalTaken.exchange(false)) RestoreTerminalNow();
}

void OnFatal(int sig, siginfo_t* info, void*) {
  HandBackForTheEnd();
  sigaction(sig, &previousActions[static_cast<std::size_t>(sig)], nullptr);
  // Only a fault of an instruction comes back by itself when the instruction is retried (and
  // reaches the previous handler with its own details). Every other signal, and any that was
  // sent (si_code <= 0), is raised again; blocked while this handler runs, it arrives as the
  // handler returns. (A fault the kernel reports as SI_KERNEL is raised as well: should it also
  // come back, the first of the two ends the process all the same.)
  bool fault = (sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL) &&
               info != nullptr && info->si_code > 0 && info->si_code != SI_KERNEL;
  if (!fault) raise(sig);
}

void InstallHandlers() {
  for (int sig : kHandledSignals) {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    // A resize restarts the main thread's blocking calls. Suspend and continue interrupt them
    // (EINTR), as the stop signals do: ThreadSanitizer holds back a restartable handler until
    // the blocking call ends, which would keep the terminal from being handed back.
    action.sa_flags = sig == SIGWINCH ? SA_RESTART : 0;
    if (sig == SIGTSTP) {
      action.sa_handler = OnSuspend;
    } else if (sig == SIGCONT) {
      action.sa_handler = OnContinue;
    } else if (sig == SIGWINCH) {
      action.sa_handler = OnResize;
    } else {
      action.sa_sigaction = OnFatal;
      action.sa_flags = SA_SIGINFO;
    }
    struct sigaction& previous = previousActions[static_cast<std::size_t>(sig)];
    sigaction(sig, &action, &previous);
    bool plain = (previous.sa_flags & SA_SIGINFO) == 0;
    // A signal ignored when the program started (nohup, a job-control shell) stays ignored, and
    // one a handler waits for that does not crash stays with that handler: it may not end us.
    bool keep = plain && previous.sa_handler == SIG_IGN;
    if (action.sa_sigaction == OnFatal && !IsCrashSignal(sig))
      keep = keep || !plain || previous.sa_handler != SIG_DFL;
    if (keep) sigaction(sig, &previous, nullptr);
  }
}

void RestoreHandlers() {
  for (int sig : kHandledSignals)
    sigaction(sig, &previousActions[static_cast<std::size_t>(sig)], nullptr);
}

void PrintLine(const std::string& line) {
  std::string text = line + "\n";
  WriteAll(STDERR_FILENO, text.data(), text.size());
}

void StopAtExit() { StopPresenter(); }

}  // namespace

bool StartPresenter() {
  Presenter& p = State();
  std::lock_guard lock(p.mutex);
  if (running.load()) return true;
  if (isatty(kTerminalFd) != 1) return false;
  const char* term = std::getenv("TERM");
  if (term == nullptr || !LoadTerminalCaps(term, p.caps, LocaleUsesUtf8())) return false;
  if (ackPipe[0] < 0 && pipe2(ackPipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  if (p.caps.handBack.size() > sizeof handBack.bytes) return false;

  std::memcpy(handBack.bytes, p.caps.handBack.data(), p.caps.handBack.size());
  handBack.size = p.caps.handBack.size();
  handBack.haveTermios = tcgetattr(kTerminalFd, &handBack.saved) == 0;
  p.ours = handBack.saved;
  p.ours.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
  if (!p.atexitHooked) p.atexitHooked = std::atexit(StopAtExit) == 0;

  stopRequested.store(false);
  suspendRequested.store(false);
  resizeRequested.store(false);
  resumeRequested.store(false);
  endingNow.store(false);
  // Rings from now on reach the terminal, those of the very first frame included.
  p.bellsAtStart = ConsoleBellRings();
  InstallHandlers();
  screenPresent.store(true);
  running.store(true);
  // The thread starts with the main thread's signals blocked, from its very first instruction.
  sigset_t previousMask = BlockSignalsForNewThread();
  try {
    p.thread = std::thread([&p] { PresenterLoop(p); });
  } catch (...) {
    RestoreSignalMask(previousMask);
    running.store(false);
    screenPresent.store(false);
    RestoreHandlers();
    throw;
  }
  RestoreSignalMask(previousMask);
  return true;
}

void StopPresenter() {
  Presenter& p = State();
  std::vector<std::string> lines;
  {
    std::lock_guard lock(p.mutex);
    if (running.load()) {
      stopRequested.store(true);
      WakePresenter();
      p.thread.join();
      running.store(false);
      RestoreHandlers();
      screenPresent.store(false);
    }
    lines.swap(p.heldLines);
  }
  for (const std::string& line : lines) PrintLine(line);
}

bool ScreenPresent() { return screenPresent.load(); }

void PresentFrame() {
  Presenter& p = State();
  if (!running.load() || !terminalTaken.load()) return;
  std::uint64_t wanted = SnapshotVideo().generation;
  std::unique_lock lock(p.frameMutex);
  p.frameShown.wait_for(lock, kPresentFrameLimit, [&] {
    return p.generationShown >= wanted || !terminalTaken.load() || !running.load();
  });
}

void ReportLine(const std::string& utf8Line) {
  Presenter& p = State();
  {
    std::lock_guard lock(p.mutex);
    if (screenPresent.load()) {
      p.heldLines.push_back(utf8Line);
      return;
    }
  }
  PrintLine(utf8Line);
}

}  // namespace telvo
