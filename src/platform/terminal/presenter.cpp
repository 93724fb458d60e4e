// The presenter: one thread that alone talks to the terminal. It sleeps until video memory
// changes (or a signal asks for something), then sends at most one frame per 1/60 s, each as a
// single write of the cells that changed.
//
// Frames are shown, not queued: after each frame the thread asks the terminal where its cursor
// is, and the next frame waits for the answer (up to 2 s), which a terminal sends once it has
// shown the frame. On a slow link the states in between are skipped, and a pause counts from
// when the screen it follows is shown (WaitForScreenShown). The take-over asks first: a terminal
// that does not answer is not asked again, and a frame counts as shown once written. The terminal
// runs without canonical input, so the answers (and typed keys, which the run does not read and
// drops) come at once; the hand-back drops what is left of them.
//
// Terminal ownership on every end:
// - StopPresenter (orderly end, run-time error, and SIGINT/SIGTERM/SIGHUP, which the main thread
//   records and unwinds from) has the thread draw the last frame and hand the terminal back.
// - SIGQUIT, the crash signals and the other signals that end the program by default hand it
//   back from the handler with bytes computed at start and tcsetattr, then let the signal take
//   its previous course. A frame the thread is writing at that moment is let finish first.
// - SIGTSTP hands it back (through the thread) before the process stops; SIGCONT takes it again
//   and redraws, once the process is in the foreground. SIGWINCH redraws at the new size. The
//   thread blocks SIGTTOU and SIGTTIN, so a hand-back or take-over that happens while another
//   process group has the terminal (a wrapper script stopped first) never stops the process.
// - Whenever another process group has the terminal, no frame is drawn; once the terminal is
//   ours again the screen is redrawn whole.
// - An atexit hook stops the presenter should the program end without StopPresenter.
// - In the background (started with &, or continued with bg) the program leaves the terminal
//   alone and looks every 200 ms whether it has been brought to the foreground: the shell's fg
//   sends no SIGCONT to a job that is already running.
// On a larger terminal the screen is centred; a smaller one shows the top-left part that fits,
// and after the hand-back one notice says so.
// Here: the thread's loop and the life cycle. The handlers are in presenter_signals.cpp, the lines
// of standard error held back in held_stderr.cpp.
#include "platform/terminal/presenter.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>

#include "platform/process/fd_write.h"
#include "platform/process/notice.h"
#include "platform/process/signals.h"
#include "platform/terminal/console_bell.h"
#include "platform/terminal/held_stderr.h"
#include "platform/terminal/presenter_signals.h"
#include "platform/terminal/presenter_state.h"
#include "platform/terminal/presenter_wake.h"
#include "platform/terminal/terminal_answers.h"
#include "platform/terminal/terminal_caps.h"
#include "platform/terminal/terminal_frame.h"
#include "platform/terminal/transcript.h"

namespace telvo {

constinit PresenterFlags presenterFlags;

namespace {

constexpr auto kFrameInterval = std::chrono::microseconds(1000000 / 60);
constexpr auto kForegroundLook = std::chrono::milliseconds(200);
// How long a frame waits for the terminal's answer before the next one goes all the same (a slow
// link), and how many such frames in a row make the terminal one that answers no more.
constexpr auto kAnswerLimit = std::chrono::seconds(2);
constexpr int kQuestionsBeforeSilence = 3;
// The hand-back waits this long for answers still due, so that none lands in the shell's input.
constexpr auto kLastAnswerLimit = std::chrono::milliseconds(500);

using Clock = std::chrono::steady_clock;

struct Presenter {
  std::mutex mutex;  // Start/Stop
  // Video memory's generation the terminal last caught up with; each step also writes a byte
  // into shownPipe, which WaitForScreenShown polls.
  std::atomic<std::uint64_t> generationShown{0};
  int shownPipe[2] = {-1, -1};
  std::uint64_t bellsAtStart = 0;  // rings counted before the start: the rest all sound
  TerminalCaps caps;
  std::optional<termios> ours;           // the modes we run the terminal in, when it has modes
  std::optional<TerminalSize> tooSmall;  // the last size smaller than the screen it was drawn at
  std::thread thread;
  bool atexitHooked = false;
};

// The thread's questions to the terminal and what it knows of the answers. The take-over asks
// once; a terminal that answers is asked after every frame, until it leaves three questions in a
// row unanswered (then the next answer that comes has it asked again).
struct Questions {
  bool reading = false;          // the terminal can be asked and read through kTerminalFd
  bool asking = false;           // a question follows every frame
  int unanswered = 0;            // questions given up on since the last answer
  int due = 0;                   // questions not yet answered
  bool frameWaiting = false;     // the last frame waits for its answer
  std::uint64_t generation = 0;  // the generation that frame shows
  Clock::time_point askedAt{};
  TerminalAnswers input;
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

// The size, with the cursor motions aimed at the screen's place on it.
TerminalSize PlaceScreen(Presenter& p) {
  const TerminalSize size = QuerySize();
  const ScreenOrigin origin = CentredOrigin(size);
  AimCursorMotions(p.caps, origin.top, origin.left);
  return size;
}

bool InForeground() {
  pid_t group = tcgetpgrp(kTerminalFd);
  return group < 0 || group == getpgrp();
}

// The terminal can be asked where its cursor is and read from through the presenter's descriptor.
bool CanAsk(const Presenter& p) {
  if (p.caps.askPosition.empty() || !p.ours) return false;
  const int flags = fcntl(kTerminalFd, F_GETFL);
  return flags >= 0 && (flags & O_ACCMODE) == O_RDWR;
}

void MarkShown(Presenter& p, std::uint64_t generation) {
  p.generationShown.store(generation);
  const char byte = 1;
  if (write(p.shownPipe[1], &byte, 1) < 0) {
    // A full pipe already holds a byte for the waiter.
  }
}

// Takes the terminal, and asks it the first question: its answer says it answers.
void TakeOver(const Presenter& p, Questions& q) {
  if (!BeginTerminalWrite()) return;
  presenterFlags.terminalTaken.store(true);
  if (p.ours) tcsetattr(kTerminalFd, TCSADRAIN, &*p.ours);
  std::string bytes = p.caps.takeOver;
  if (q.reading) bytes += p.caps.askPosition;
  if (WriteAll(kTerminalFd, bytes.data(), bytes.size()) && q.reading) ++q.due;
  EndTerminalWrite();
}

// Reads what the terminal sent: answers count down the questions due, keys are dropped.
void ReadAnswers(Presenter& p, Questions& q, short events) {
  if ((events & POLLIN) == 0) {
    q.reading = q.asking = false;  // hung up or not readable
    return;
  }
  char bytes[256];
  const ssize_t got = read(kTerminalFd, bytes, sizeof bytes);
  if (got <= 0) {
    // A read from the background fails (SIGTTIN is blocked): the terminal answers again later.
    if (got == 0 || (errno != EINTR && errno != EAGAIN && !(errno == EIO && !InForeground())))
      q.reading = q.asking = false;
    return;
  }
  const int reports =
      CountCursorReports(q.input, std::string_view(bytes, static_cast<std::size_t>(got)));
  if (reports == 0) return;
  q.asking = true;
  q.unanswered = 0;
  q.due = std::max(0, q.due - reports);
  if (q.frameWaiting && q.due == 0) {
    q.frameWaiting = false;
    MarkShown(p, q.generation);
  }
}

// The frame waiting for its answer counts as shown; the answers still due are forgotten, so a
// terminal that lost a question is not waited for again.
void GiveUpWaiting(Presenter& p, Questions& q) {
  q.frameWaiting = false;
  q.due = 0;
  MarkShown(p, q.generation);
  if (++q.unanswered >= kQuestionsBeforeSilence) q.asking = false;
}

// Sleeps until a wake-up, an answer from the terminal, a frame's time to stop waiting, or (look)
// the next look at whether the process is in the foreground.
void AwaitNext(Presenter& p, Questions& q, bool reading, bool look) {
  pollfd fds[2] = {{PresenterWakeFd(), POLLIN, 0}, {kTerminalFd, POLLIN, 0}};
  const nfds_t count = reading && q.reading ? 2 : 1;
  std::optional<Clock::time_point> until;
  if (look) until = Clock::now() + kForegroundLook;
  if (q.frameWaiting) {
    const auto giveUp = q.askedAt + kAnswerLimit;
    until = until ? std::min(*until, giveUp) : giveUp;
  }
  int timeoutMs = -1;
  if (until) {
    const auto rest = std::chrono::ceil<std::chrono::milliseconds>(*until - Clock::now());
    timeoutMs = static_cast<int>(std::max<long long>(0, rest.count()));
  }
  if (poll(fds, count, timeoutMs) > 0 && count == 2 && fds[1].revents != 0)
    ReadAnswers(p, q, fds[1].revents);
  if (q.frameWaiting && Clock::now() >= q.askedAt + kAnswerLimit) GiveUpWaiting(p, q);
  TakePresenterWakes();
}

// Hands the terminal back, once the answers still due (from a terminal known to answer) are in
// or have had their time: what is left of the terminal's input, typed keys too, is dropped. When
// the shell has taken the terminal already (a wrapper script stopped before this process), the
// input is not ours to read: each answer is dropped from the terminal's input as it comes, before
// the shell, which is still busy saying the job stopped, reads it as typed.
void HandBack(Presenter& p, Questions& q) {
  const auto deadline = Clock::now() + kLastAnswerLimit;
  while (q.asking && q.due > 0 && presenterFlags.terminalTaken.load() && Clock::now() < deadline) {
    pollfd answer{kTerminalFd, POLLIN, 0};
    const auto rest = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (poll(&answer, 1, static_cast<int>(rest.count())) <= 0) break;
    if (InForeground()) {
      ReadAnswers(p, q, answer.revents);
    } else {
      if ((answer.revents & POLLIN) == 0) break;
      tcflush(kTerminalFd, TCIFLUSH);  // SIGTTOU is blocked: allowed from the background
      --q.due;
    }
  }
  HandTerminalBack();
  q.due = 0;
  q.input = {};
  q.frameWaiting = false;
  MarkShown(p, q.generation);  // wakes a pause that waits for a screen no longer there
}

void PresenterLoop(Presenter& p) noexcept {
  PresenterFlags& f = presenterFlags;
  BlockMainThreadSignals();  // blocked from the start already (StartPresenter); harmless again
  HoldJobStops();            // terminal calls from the background fail or go ahead, never stop us
  f.threadId.store(gettid());
  TerminalView shown;
  shown.bellsSent = p.bellsAtStart;
  TerminalSize size = PlaceScreen(p);
  Questions questions;
  questions.reading = CanAsk(p);
  // In the background the terminal is left alone until the process is in the foreground.
  bool suspended = !InForeground();
  bool awaitingContinue = false;  // handed back for a stop: only the continue ends that
  bool elsewhere = false;         // taken, but another process group has the terminal
  if (!suspended) TakeOver(p, questions);
  auto lastFrame = Clock::now() - kFrameInterval;
  for (;;) {
    bool stopping = f.stopRequested.load();
    if (f.suspendRequested.exchange(false)) {
      HandBack(p, questions);
      suspended = true;
      awaitingContinue = true;
      shown = TerminalView{.bellsSent = shown.bellsSent};
      AnswerSuspend();
    }
    if (f.resumeRequested.exchange(false)) awaitingContinue = false;
    if (suspended && !awaitingContinue && !stopping && InForeground()) {
      if (!f.terminalTaken.load()) TakeOver(p, questions);
      suspended = false;
      size = PlaceScreen(p);
      shown = TerminalView{.bellsSent = shown.bellsSent};
    }
    if (f.resizeRequested.exchange(false)) {
      size = PlaceScreen(p);
      shown.cellsKnown = false;
    }
    // Not taken: suspended, or handed back by a crash handler while the process ends.
    bool drawing = !suspended && f.terminalTaken.load();
    if (drawing && !InForeground()) {
      elsewhere = true;
      drawing = false;
    } else if (drawing && elsewhere) {
      elsewhere = false;  // the other process group may have written anything: all anew
      size = PlaceScreen(p);
      shown = TerminalView{.bellsSent = shown.bellsSent};
    }
    if (drawing && (!questions.frameWaiting || stopping)) {
      std::this_thread::sleep_until(lastFrame + kFrameInterval);
      ClearVideoChangeNote();
      VideoSnapshot now = SnapshotVideo();
      if (SmallerThanScreen(size)) p.tooSmall = size;
      std::string bytes =
          ComposeFrame(p.caps, shown, now.cells, now.cursor, size, ConsoleBellRings());
      bool asked = false;
      if (!bytes.empty() && BeginTerminalWrite()) {
        if (questions.asking) bytes += p.caps.askPosition;  // one write: the frame, its question
        if (!f.terminalTaken.load() || !WriteAll(kTerminalFd, bytes.data(), bytes.size()))
          shown.cellsKnown = false;  // redraw everything once the terminal takes bytes again
        else
          asked = questions.asking;
        EndTerminalWrite();
      }
      lastFrame = Clock::now();
      if (asked) {
        ++questions.due;
        questions.frameWaiting = true;
        questions.generation = now.generation;
        questions.askedAt = lastFrame;
      } else {
        questions.generation = now.generation;
        MarkShown(p, now.generation);
      }
    }
    if (stopping) break;
    AwaitNext(p, questions, drawing, (suspended && !awaitingContinue) || elsewhere);
  }
  HandBack(p, questions);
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
  if (p.shownPipe[0] < 0 && pipe2(p.shownPipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  if (!OpenPresenterWake()) return false;

  p.ours.reset();
  if (const termios* found = FoundTerminalModes()) {
    p.ours = *found;
    // No echo, and input without lines, so the terminal's answers are read as they come.
    p.ours->c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON);
    p.ours->c_cc[VMIN] = 1;
    p.ours->c_cc[VTIME] = 0;
  }
  if (!p.atexitHooked) p.atexitHooked = std::atexit(StopAtExit) == 0;

  f.stopRequested.store(false);
  f.suspendRequested.store(false);
  f.resizeRequested.store(false);
  f.resumeRequested.store(false);
  f.endingNow.store(false);
  p.tooSmall.reset();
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
      if (p.tooSmall) {
        // Still held back: it follows the record of the run.
        ReportNotice("the terminal is " + std::to_string(p.tooSmall->columns) + " x " +
                     std::to_string(p.tooSmall->rows) + ", smaller than the " +
                     std::to_string(kScreenColumns) + " x " + std::to_string(kScreenRows) +
                     " the screen needs: only its top-left part was shown");
        p.tooSmall.reset();
      }
      f.screenPresent.store(false);
      HoldStandardError(false);
    }
  }
  PrintKeptTranscript();  // the record of the run first, then what went wrong
  PrintHeldLines();
}

bool ScreenPresent() { return presenterFlags.screenPresent.load(); }

bool WaitForScreenShown(std::chrono::milliseconds limit) {
  Presenter& p = State();
  PresenterFlags& f = presenterFlags;
  if (!f.running.load() || !f.terminalTaken.load()) return false;
  const std::uint64_t wanted = SnapshotVideo().generation;
  const auto deadline = Clock::now() + limit;
  for (;;) {
    if (p.generationShown.load() >= wanted) return true;
    if (!f.running.load() || !f.terminalTaken.load() || StopSignalNumber() != 0) return false;
    const auto rest = deadline - Clock::now();
    if (rest <= Clock::duration::zero()) return false;
    pollfd shownFd{p.shownPipe[0], POLLIN, 0};
    WaitUnlessStopped(std::span(&shownFd, 1), rest);
    char bytes[64];
    while (read(p.shownPipe[0], bytes, sizeof bytes) > 0) {
    }
  }
}

}  // namespace telvo
