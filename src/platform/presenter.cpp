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
// Here: the thread's loop and the life cycle. The handlers are in presenter_signals.cpp, the lines
// of standard error held back in held_stderr.cpp.
#include "platform/presenter.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/console_bell.h"
#include "platform/fd_write.h"
#include "platform/held_stderr.h"
#include "platform/presenter_signals.h"
#include "platform/presenter_state.h"
#include "platform/presenter_wake.h"
#include "platform/signals.h"
#include "platform/terminal_caps.h"
#include "platform/terminal_frame.h"
#include "platform/transcript.h"

namespace telvo {

constinit PresenterFlags presenterFlags;

namespace {

constexpr auto kFrameInterval = std::chrono::microseconds(1000000 / 60);
constexpr auto kForegroundLook = std::chrono::milliseconds(200);
// PresentFrame waits no longer than this for a terminal that takes no bytes.
constexpr auto kPresentFrameLimit = std::chrono::milliseconds(100);

struct Presenter {
  std::mutex mutex;       // Start/Stop
  std::mutex frameMutex;  // generationShown, for PresentFrame
  std::condition_variable frameShown;
  std::uint64_t generationShown = 0;  // video memory's generation the terminal last caught up with
  std::uint64_t bellsAtStart = 0;     // rings counted before the start: the rest all sound
  TerminalCaps caps;
  std::optional<termios> ours;  // the modes we run the terminal in, when it has modes
  std::thread thread;
  bool atexitHooked = false;
};

Presenter& State() {
  static Presenter presenter;
  return presenter;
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

void TakeOver(const Presenter& p) {
  if (!BeginTerminalWrite()) return;
  presenterFlags.terminalTaken.store(true);
  if (p.ours) tcsetattr(kTerminalFd, TCSADRAIN, &*p.ours);
  WriteAll(kTerminalFd, p.caps.takeOver.data(), p.caps.takeOver.size());
  EndTerminalWrite();
}

void PresenterLoop(Presenter& p) noexcept {
  PresenterFlags& f = presenterFlags;
  BlockMainThreadSignals();  // blocked from the start already (StartPresenter); harmless again
  f.threadId.store(gettid());
  TerminalView shown;
  shown.bellsSent = p.bellsAtStart;
  TerminalSize size = QuerySize();
  // In the background the terminal is left alone until the process is in the foreground.
  bool suspended = !InForeground();
  bool awaitingContinue = false;  // handed back for a stop: only the continue ends that
  if (!suspended) TakeOver(p);
  auto lastFrame = std::chrono::steady_clock::now() - kFrameInterval;
  for (;;) {
    bool stopping = f.stopRequested.load();
    if (f.suspendRequested.exchange(false)) {
      HandTerminalBack();
      suspended = true;
      awaitingContinue = true;
      shown = TerminalView{.bellsSent = shown.bellsSent};
      AnswerSuspend();
    }
    if (f.resumeRequested.exchange(false)) awaitingContinue = false;
    if (suspended && !awaitingContinue && !stopping && InForeground()) {
      if (!f.terminalTaken.load()) TakeOver(p);
      suspended = false;
      size = QuerySize();
      shown = TerminalView{.bellsSent = shown.bellsSent};
    }
    if (f.resizeRequested.exchange(false)) {
      size = QuerySize();
      shown.cellsKnown = false;
    }
    // Not taken: suspended, or handed back by a crash handler while the process ends.
    if (!suspended && f.terminalTaken.load()) {
      std::this_thread::sleep_until(lastFrame + kFrameInterval);
      ClearVideoChangeNote();
      VideoSnapshot now = SnapshotVideo();
      std::string bytes =
          ComposeFrame(p.caps, shown, now.cells, now.cursor, size, ConsoleBellRings());
      if (!bytes.empty() && BeginTerminalWrite()) {
        if (!f.terminalTaken.load() || !WriteAll(kTerminalFd, bytes.data(), bytes.size()))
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
  HandTerminalBack();
}

void StopAtExit() { StopPresenter(); }

}  // namespace

bool StartPresenter() {
  Presenter& p = State();
  PresenterFlags& f = presenterFlags;
  std::lock_guard lock(p.mutex);
  if (f.running.load()) return true;
  if (isatty(kTerminalFd) != 1) return false;
  const char* term = std::getenv("TERM");
  if (term == nullptr || !LoadTerminalCaps(term, p.caps, LocaleUsesUtf8(), ColourWanted()))
    return false;
  if (!PrepareHandBack(p.caps.handBack)) return false;

  p.ours.reset();
  if (const termios* found = FoundTerminalModes()) {
    p.ours = *found;
    p.ours->c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
  }
  if (!p.atexitHooked) p.atexitHooked = std::atexit(StopAtExit) == 0;

  f.stopRequested.store(false);
  f.suspendRequested.store(false);
  f.resizeRequested.store(false);
  f.resumeRequested.store(false);
  f.endingNow.store(false);
  // Rings from now on reach the terminal, those of the very first frame included.
  p.bellsAtStart = ConsoleBellRings();
  InstallPresenterHandlers();
  f.screenPresent.store(true);
  HoldStandardError(true);
  f.running.store(true);
  try {
    WithMainThreadSignalsBlocked([&p] { p.thread = std::thread([&p] { PresenterLoop(p); }); });
  } catch (...) {
    f.running.store(false);
    f.screenPresent.store(false);
    HoldStandardError(false);
    RestorePresenterHandlers();
    throw;
  }
  return true;
}

void StopPresenter() {
  Presenter& p = State();
  PresenterFlags& f = presenterFlags;
  {
    std::lock_guard lock(p.mutex);
    if (f.running.load()) {
      f.stopRequested.store(true);
      WakePresenter();
      p.thread.join();
      f.running.store(false);
      RestorePresenterHandlers();
      f.screenPresent.store(false);
      HoldStandardError(false);
    }
  }
  PrintKeptTranscript();  // the record of the run first, then what went wrong
  PrintHeldLines();
}

bool ScreenPresent() { return presenterFlags.screenPresent.load(); }

void PresentFrame() {
  Presenter& p = State();
  PresenterFlags& f = presenterFlags;
  if (!f.running.load() || !f.terminalTaken.load()) return;
  std::uint64_t wanted = SnapshotVideo().generation;
  std::unique_lock lock(p.frameMutex);
  p.frameShown.wait_for(lock, kPresentFrameLimit, [&] {
    return p.generationShown >= wanted || !f.terminalTaken.load() || !f.running.load();
  });
}

}  // namespace telvo
