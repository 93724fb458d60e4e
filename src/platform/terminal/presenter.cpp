// The presenter: one thread that alone talks to the terminal. It sleeps until video memory
// changes (or a signal asks for something), then sends at most one frame per 1/60 s, each as a
// single write of the cells that changed.
//
// Frames are shown, not queued: after each frame the thread asks the terminal where its cursor
// is, and the next frame waits for the answer, which a terminal sends once it has shown the frame;
// how long it may take follows from the link's measured rate and the bytes on their way
// (link_meter.h). On a slow link the states in between are skipped, and a pause counts from when
// the screen it follows is shown (WaitForScreenShown). The take-over asks first: a terminal that
// does not answer is not asked again, and a frame counts as shown once written. The terminal runs
// without canonical input, so the answers (and typed keys, which the run does not read and drops)
// come at once; the hand-back waits for every answer still due, then drops what is left. The last
// frame asks nothing.
//
// Under a launcher (a wrapper script, sh -c: the process does not lead its process group) the
// launcher's shell takes the terminal the moment the launcher stops, and an answer still on its
// way then would reach the shell. There the first take-over asks, to learn whether the terminal
// answers, and once more behind its first frame of a kilobyte or more, to learn how fast the link
// is. On a link that keeps up (a local terminal) nothing is asked after that: a frame counts as
// shown once written, so no answer is ever on its way when a stop comes. (Nothing tells the written
// bytes taken either: on a pseudo-terminal TIOCOUTQ and tcdrain see none of what the other side has
// not read.) On a slower link a reader's pause has the terminal asked about its screen (the answer
// comes back while the screen stands, long before the pause is over); the frames of an animation go
// unasked: one counts as shown once written, so its steps are skipped only once the terminal device
// takes no more bytes.
//
// Frames go through a descriptor of the thread's own (the terminal opened again, non-blocking), so
// a terminal that takes no bytes (Ctrl-S) never holds the thread: a stop signal or a suspend then
// drops what it has not taken.
//
// Terminal ownership on every end:
// - StopPresenter (orderly end, run-time error, and SIGINT/SIGTERM/SIGHUP, which the main thread
//   records and unwinds from) has the thread draw the last frame and hand the terminal back.
// - SIGQUIT, the crash signals and the other signals that end the program by default hand it
//   back from the handler with bytes computed at start and tcsetattr, then let the signal take
//   its previous course. A frame the thread is writing at that moment is let finish first.
// - SIGTSTP hands it back before the process stops: the handler sends the bytes that leave the
//   screen itself, at once, unless the thread is inside a write (then the thread sends them as
//   it returns), and no more of the thread's frame goes (a frame cut short is cancelled first);
//   the thread, woken at once, takes the answers due and puts the modes back. SIGCONT
//   takes it again and redraws, once the process is in the foreground. The thread also sees a
//   SIGTSTP the main thread holds off while the base is locked, and hands back at once, before
//   the shell takes the terminal; the process stops once the lock is released. Once the shell
//   has the terminal, neither the hand-back's bytes nor its modes go over the shell's. SIGWINCH
//   redraws at the new size. The thread blocks SIGTTOU and SIGTTIN, so a hand-back or take-over
//   that happens while another process group has the terminal (a wrapper script stopped first)
//   never stops the process.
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
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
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
#include "platform/process/signals.h"
#include "platform/terminal/console_bell.h"
#include "platform/terminal/held_stderr.h"
#include "platform/terminal/link_meter.h"
#include "platform/terminal/notice.h"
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

// The thread's name (at most 15 bytes), by which tools and the tests find it.
constexpr char kPresenterThreadName[] = "telvo-presenter";
constexpr auto kFrameInterval = std::chrono::microseconds(1000000 / 60);
constexpr auto kForegroundLook = std::chrono::milliseconds(200);
// How many frames in a row whose answers did not come in their time make the terminal one that
// answers no more.
constexpr int kQuestionsBeforeSilence = 3;
// While the terminal takes no bytes, how often the thread looks whether it is asked to stop, and
// how long it must have taken none before a stop signal or a suspend drops the rest.
constexpr auto kHeldLook = std::chrono::milliseconds(50);
constexpr auto kHeldBeforeDrop = std::chrono::milliseconds(200);
// Under a launcher, a wait for the screen at least this long is a reader's pause, which the
// terminal is asked for; a shorter one is an animation's step, which waits for the write alone.
constexpr auto kAskedWait = std::chrono::milliseconds(500);
// Under a launcher, a link measured at least this fast keeps up: the terminal is asked nothing
// more, and a reader's pause counts from the write. What a pseudo-terminal holds of the written
// bytes (about 15 KB) then goes in about a quarter of a second at most.
constexpr double kKeepsUpBytesPerSecond = 64 * 1024;
// Under a launcher, the question that measures the link goes behind the first frame at least this
// long, so that its answer measures the link's rate more than the round trip.
constexpr std::size_t kFirstSampleBytes = 1024;

using Clock = std::chrono::steady_clock;

struct Presenter {
  std::mutex mutex;  // Start/Stop
  // Video memory's generation the terminal last caught up with; each step also writes a byte
  // into shownPipe, which WaitForScreenShown polls.
  std::atomic<std::uint64_t> generationShown{0};
  // Under a launcher: the generation the terminal has been sent (for an animation's step), and
  // the one a reader's pause waits to see shown, which has the thread ask.
  std::atomic<std::uint64_t> generationWritten{0};
  std::atomic<std::uint64_t> generationWanted{0};
  bool askOnRequest = false;  // under a launcher: questions only for a reader's pause
  int shownPipe[2] = {-1, -1};
  int out = -1;  // the thread's own, non-blocking descriptor of the terminal
  // The thread's own for reading the answers, non-blocking: a read that a poll found something to
  // read never waits, should the shell take the terminal and its input meanwhile.
  int in = -1;
  int stops = -1;                  // readable while a SIGTSTP waits for the main thread
  std::uint64_t bellsAtStart = 0;  // rings counted before the start: the rest all sound
  TerminalCaps caps;
  std::optional<termios> ours;           // the modes we run the terminal in, when it has modes
  std::optional<TerminalSize> tooSmall;  // the last size smaller than the screen that cut cells
  std::thread thread;
  bool atexitHooked = false;
};

// The thread's questions to the terminal and what it knows of the answers. The take-over asks
// once; a terminal that answers is asked after every frame, until it leaves three questions in a
// row unanswered (then the next answer that comes has it asked again).
struct Questions {
  bool reading = false;          // the terminal can be asked and read through kTerminalFd
  bool asking = false;           // a question follows every frame
  bool answered = false;         // the terminal has answered: the answers due are waited for
  int unanswered = 0;            // frames given up on since the last answer
  LinkMeter link;                // the questions due and the link's rate
  bool frameWaiting = false;     // the last frame waits for its answer
  bool askFirstFrame = false;    // under a launcher: a frame of some size is to measure the link
  std::uint64_t generation = 0;  // the generation that frame shows
  Clock::time_point giveUpAt{};  // when that frame stops waiting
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

bool InForeground() { return TerminalInForeground(); }

// The terminal can be asked where its cursor is and read from through the presenter's descriptor.
bool CanAsk(const Presenter& p) {
  if (p.caps.askPosition.empty() || !p.ours) return false;
  const int flags = fcntl(kTerminalFd, F_GETFL);
  return flags >= 0 && (flags & O_ACCMODE) == O_RDWR;
}

// The terminal opened again for the thread's writes (O_WRONLY) or reads (O_RDONLY), non-blocking
// (the shell's own description of it stays as it is); -1, and blocking calls through
// kTerminalFd, when it cannot be.
int OpenOwnDescriptor(int access) {
  struct stat ours {};
  if (fstat(kTerminalFd, &ours) != 0 || !S_ISCHR(ours.st_mode)) return -1;
  const int fd = open("/proc/self/fd/1", access | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat again {};
  if (fstat(fd, &again) != 0 || again.st_rdev != ours.st_rdev || isatty(fd) != 1) {
    close(fd);
    return -1;
  }
  return fd;
}

// Wakes a waiter for the screen (WaitForScreenShown).
void MarkWritten(Presenter& p) {
  const char byte = 1;
  if (write(p.shownPipe[1], &byte, 1) < 0) {
    // A full pipe already holds a byte for the waiter.
  }
}

void MarkShown(Presenter& p, std::uint64_t generation) {
  p.generationShown.store(generation);
  p.generationWritten.store(std::max(p.generationWritten.load(), generation));
  MarkWritten(p);
}

// Bytes the terminal has not taken yet (0 where it cannot say).
int QueuedOutput() {
  int queued = 0;
  return ioctl(kTerminalFd, TIOCOUTQ, &queued) == 0 ? queued : 0;
}

// True when the terminal takes no bytes and the thread is asked to let go: a stop signal came
// (SIGTERM, SIGHUP, SIGINT) or the process is being suspended or ending.
bool LetGo(Clock::time_point lastProgress) {
  const PresenterFlags& f = presenterFlags;
  const bool asked = f.suspendRequested.load() || f.endingNow.load() ||
                     (f.stopRequested.load() && StopSignalNumber() != 0);
  return asked && Clock::now() - lastProgress >= kHeldBeforeDrop;
}

// What the terminal has not taken is dropped, and its output let go again, so the hand-back
// reaches it (a terminal held by Ctrl-S while the run is ended or stopped).
void DropHeldOutput(Questions& q) {
  tcflush(kTerminalFd, TCOFLUSH);
  tcflow(kTerminalFd, TCOON);  // output stopped by tcflow
  // Output stopped by Ctrl-S goes again once XON/XOFF is off; the hand-back puts the modes back.
  termios modes{};
  if (tcgetattr(kTerminalFd, &modes) == 0 && (modes.c_iflag & IXON) != 0) {
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON);
    tcsetattr(kTerminalFd, TCSANOW, &modes);
  }
  ForgetQuestions(q.link);
  q.frameWaiting = false;
}

// One write call of the thread's to the terminal, unless a stop is handing it back (stopping
// then, and nothing written). The thread marks the call before it looks at stopNow, the SIGTSTP
// handler sets stopNow before it looks at the mark: one of the two sees the other. A frame that
// goes only in part is marked cut until its rest has gone.
ssize_t WriteUnlessStopping(int fd, const char* bytes, std::size_t size, std::size_t sentBefore,
                            bool& stopping) {
  PresenterFlags& f = presenterFlags;
  f.inWriteCall.store(true);
  stopping = f.stopNow.load();
  const ssize_t wrote = stopping ? 0 : write(fd, bytes, size);
  const std::size_t went = wrote > 0 ? static_cast<std::size_t>(wrote) : 0;
  if (!stopping) f.frameCut.store(sentBefore + went > 0 && went < size);
  f.inWriteCall.store(false);
  return wrote;
}

// Writes bytes to the terminal, waiting while it takes none; false when they did not all go (an
// error, a stop handing the terminal back, or the thread let go of a terminal that took no bytes:
// the rest dropped). A SIGTSTP the main thread holds off ends a wait for the terminal at once.
bool SendToTerminal(Presenter& p, Questions& q, const std::string& bytes) {
  bool stopping = false;
  if (p.out < 0) {
    if (presenterFlags.stopNow.load()) return false;
    const bool whole = WriteAll(kTerminalFd, bytes.data(), bytes.size());
    if (whole) NoteWritten(q.link, bytes.size(), Clock::now());
    return whole;
  }
  std::size_t done = 0;
  auto progress = Clock::now();
  while (done < bytes.size()) {
    const ssize_t wrote =
        WriteUnlessStopping(p.out, bytes.data() + done, bytes.size() - done, done, stopping);
    if (stopping) return false;
    if (wrote > 0) {
      done += static_cast<std::size_t>(wrote);
      progress = Clock::now();
      NoteWritten(q.link, static_cast<std::size_t>(wrote), progress);
      continue;
    }
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0 && errno != EAGAIN) return false;
    if (LetGo(progress)) {
      DropHeldOutput(q);
      return false;
    }
    // The rest of a frame cut short by a held SIGTSTP is dropped: the thread's loop hands back.
    pollfd room[2] = {{p.out, POLLOUT, 0}, {p.stops, POLLIN, 0}};
    if (poll(room, 2, static_cast<int>(kHeldLook.count())) > 0 && room[1].revents != 0)
      return false;
  }
  return true;
}

// Takes the terminal, and asks it the first question: its answer says it answers.
void TakeOver(Presenter& p, Questions& q) {
  if (!BeginTerminalWrite()) return;
  presenterFlags.stopNow.store(false);
  NoteTerminalTaken();
  if (p.ours) tcsetattr(kTerminalFd, TCSADRAIN, &*p.ours);
  std::string bytes = p.caps.takeOver;
  // Under a launcher only the first take-over asks: whether the terminal answers is known after.
  // It asks again behind its first frame of some size, whose answer measures the link.
  const bool ask = q.reading && !(p.askOnRequest && q.answered);
  q.askFirstFrame = ask && p.askOnRequest;
  if (ask) bytes += p.caps.askPosition;
  if (SendToTerminal(p, q, bytes) && ask) NoteAsked(q.link);
  EndTerminalWrite();
}

// Under a launcher: a reader's pause waits for a screen the terminal has not been asked about.
bool ScreenWanted(const Presenter& p) {
  return p.askOnRequest && p.generationWanted.load() > p.generationShown.load();
}

// Reads what the terminal sent: answers count down the questions due, keys are dropped.
void ReadAnswers(Presenter& p, Questions& q, short events) {
  if ((events & POLLIN) == 0) {
    q.reading = q.asking = false;  // hung up or not readable
    return;
  }
  char bytes[256];
  const ssize_t got = read(p.in >= 0 ? p.in : kTerminalFd, bytes, sizeof bytes);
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
  q.answered = true;
  q.unanswered = 0;
  const auto now = Clock::now();
  for (int i = 0; i < reports; ++i) NoteAnswered(q.link, now);
  // Under a launcher a link that keeps up is asked nothing more: the frames count as written.
  if (p.askOnRequest && q.link.bytesPerSecond >= kKeepsUpBytesPerSecond) q.asking = false;
  if (q.frameWaiting && QuestionsDue(q.link) == 0) {
    q.frameWaiting = false;
    MarkShown(p, q.generation);
  }
}

// The frame waiting for its answer counts as shown; its answer, should it come, is still taken.
void GiveUpWaiting(Presenter& p, Questions& q) {
  q.frameWaiting = false;
  GiveUpQuestions(q.link);
  MarkShown(p, q.generation);
  if (++q.unanswered >= kQuestionsBeforeSilence) q.asking = false;
}

// Sleeps until a wake-up, an answer from the terminal, a frame's time to stop waiting, a SIGTSTP
// the main thread holds (stops, while drawing), or until (the next frame's time, or the next look
// at whether the process is in the foreground). True when a SIGTSTP waits.
bool AwaitNext(Presenter& p, Questions& q, bool reading, int stops,
               std::optional<Clock::time_point> until) {
  pollfd fds[3] = {{PresenterWakeFd(), POLLIN, 0}, {stops, POLLIN, 0}, {kTerminalFd, POLLIN, 0}};
  if (!reading || !q.reading) fds[2].fd = -1;
  if (q.frameWaiting) until = until ? std::min(*until, q.giveUpAt) : q.giveUpAt;
  int timeoutMs = -1;
  if (until) {
    const auto rest = std::chrono::ceil<std::chrono::milliseconds>(*until - Clock::now());
    timeoutMs = static_cast<int>(std::max<long long>(0, rest.count()));
  }
  bool stopWaiting = false;
  if (poll(fds, 3, timeoutMs) > 0) {
    if (fds[2].revents != 0) ReadAnswers(p, q, fds[2].revents);
    stopWaiting = fds[1].revents != 0;
  }
  if (q.frameWaiting && Clock::now() >= q.giveUpAt) GiveUpWaiting(p, q);
  TakePresenterWakes();
  return stopWaiting;
}

// Takes the answers still due off the terminal's input, within the time they may take at the
// link's rate. While the terminal is ours they are read; once the shell has it (a wrapper script
// stopped before this process), each is dropped from the input as it comes, before the shell,
// still busy saying the job stopped, reads it as typed. A terminal that takes no bytes while a
// stop signal or a suspend asks the thread to let go is waited for no longer.
void TakeAnswersDue(Presenter& p, Questions& q) {
  const auto deadline = Clock::now() + AnswerWait(q.link);
  // The link moves while answers come or the bytes queued for it go down.
  int queued = QueuedOutput();
  auto progress = Clock::now();
  while (q.answered && q.reading && !q.link.asked.empty() && presenterFlags.terminalTaken.load() &&
         Clock::now() < deadline) {
    if (const int now = QueuedOutput(); now < queued) progress = Clock::now();
    queued = QueuedOutput();
    if (LetGo(progress)) {
      DropHeldOutput(q);
      break;
    }
    pollfd answer{kTerminalFd, POLLIN, 0};
    const auto rest = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    const int wait = static_cast<int>(std::min<long long>(rest.count(), kHeldLook.count()));
    const int ready = poll(&answer, 1, std::max(0, wait));
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    progress = Clock::now();
    if (InForeground()) {
      ReadAnswers(p, q, answer.revents);
    } else {
      if ((answer.revents & POLLIN) == 0) break;
      tcflush(kTerminalFd, TCIFLUSH);  // SIGTTOU is blocked: allowed from the background
      NoteAnswered(q.link, Clock::now());
    }
  }
}

// Hands the terminal back once the answers still due are in or have had their time: what is left
// of the terminal's input, typed keys too, is dropped. For a stop (quick) the hand-back's bytes go
// first, before the shell takes the terminal, and the answers are taken after.
void HandBack(Presenter& p, Questions& q, bool quick) {
  if (quick) {
    presenterFlags.stopNow.store(true);  // nothing more of the thread's own goes
    SendHandBackBytes();
  }
  TakeAnswersDue(p, q);
  // Through the thread's own descriptor, which lets go of a terminal that takes no bytes.
  if (presenterFlags.terminalTaken.load() && InForeground() && p.out >= 0 &&
      SendToTerminal(p, q, p.caps.handBack))
    NoteHandBackBytesSent();
  HandTerminalBack();
  ForgetQuestions(q.link);
  q.input = {};
  q.frameWaiting = false;
  MarkShown(p, q.generation);   // wakes a pause that waits for a screen no longer there
  p.generationWanted.store(0);  // and no pause waits for one after the take-over
}

// Sends the frame that brings the terminal up to now, with its question unless it is the last.
void DrawFrame(Presenter& p, Questions& q, TerminalView& shown, TerminalSize size, bool last) {
  ClearVideoChangeNote();
  VideoSnapshot now = SnapshotVideo();
  if (SmallerThanScreen(size) && CutsSomething(now.cells, size)) p.tooSmall = size;
  std::string bytes = ComposeFrame(p.caps, shown, now.cells, now.cursor, size, ConsoleBellRings());
  const bool ask = q.asking && !last && (!p.askOnRequest || ScreenWanted(p));
  // The question that measures the link under a launcher: the frame waits for nothing, and the
  // answer measures the frame's bytes alone.
  const bool askFirst =
      !ask && q.askFirstFrame && !last && q.link.asked.empty() && bytes.size() >= kFirstSampleBytes;
  bool asked = false;
  if (!bytes.empty() && BeginTerminalWrite()) {
    if (askFirst) ForgetQuestions(q.link);  // none due: the link is busy from this frame on
    if (ask || askFirst) bytes += p.caps.askPosition;  // one write: the frame, its question
    if (!presenterFlags.terminalTaken.load() || !SendToTerminal(p, q, bytes)) {
      shown.cellsKnown = false;  // redraw everything once the terminal takes bytes again
    } else if (ask || askFirst) {
      NoteAsked(q.link);
      asked = ask;
      q.askFirstFrame = false;
    }
    EndTerminalWrite();
  }
  q.generation = now.generation;
  if (asked) {
    q.frameWaiting = true;
    q.giveUpAt = Clock::now() + AnswerWait(q.link);
  } else if (p.askOnRequest && q.asking) {
    // Written, not shown: a reader's pause that waits for it has the terminal asked.
    p.generationWritten.store(now.generation);
    MarkWritten(p);
  } else if (!q.frameWaiting) {
    MarkShown(p, now.generation);
  }
}

// Under a launcher, asks the terminal alone about the last frame, which went unasked, for a
// reader's pause that waits for it.
void AskAboutLastFrame(Presenter& p, Questions& q) {
  if (!BeginTerminalWrite()) return;
  if (presenterFlags.terminalTaken.load() && SendToTerminal(p, q, p.caps.askPosition)) {
    NoteAsked(q.link);
    q.frameWaiting = true;
    q.giveUpAt = Clock::now() + AnswerWait(q.link);
  }
  EndTerminalWrite();
}

void PresenterLoop(Presenter& p) noexcept {
  PresenterFlags& f = presenterFlags;
  BlockMainThreadSignals();  // blocked from the start already (StartPresenter); harmless again
  pthread_setname_np(pthread_self(), kPresenterThreadName);  // as ps and /proc show it
  HoldJobStops();  // terminal calls from the background fail or go ahead, never stop us
  f.threadId.store(gettid());
  // Readable while a SIGTSTP waits for the main thread (which holds it off while the base is
  // locked): the terminal goes back at once all the same.
  sigset_t suspendSet;
  sigemptyset(&suspendSet);
  sigaddset(&suspendSet, SIGTSTP);
  p.stops = signalfd(-1, &suspendSet, SFD_NONBLOCK | SFD_CLOEXEC);
  const int stops = p.stops;
  TerminalView shown;
  shown.bellsSent = p.bellsAtStart;
  TerminalSize size = PlaceScreen(p);
  Questions questions;
  questions.reading = CanAsk(p);
  // In the background the terminal is left alone until the process is in the foreground.
  bool suspended = !InForeground();
  bool awaitingContinue = false;  // handed back for a stop: only the continue ends that
  bool elsewhere = false;         // taken, but another process group has the terminal
  bool stopPending = false;       // a SIGTSTP waits for the main thread
  if (!suspended) TakeOver(p, questions);
  auto lastFrame = Clock::now() - kFrameInterval;
  for (;;) {
    bool stopping = f.stopRequested.load();
    if (stopPending && !suspended) {
      HandBack(p, questions, true);
      suspended = true;
      awaitingContinue = true;
      shown = TerminalView{.bellsSent = shown.bellsSent};
    }
    stopPending = false;
    if (f.suspendRequested.exchange(false)) {
      f.suspendTaken.store(true);
      HandBack(p, questions, true);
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
    std::optional<Clock::time_point> until;
    if (drawing && (!questions.frameWaiting || stopping)) {
      const auto due = lastFrame + kFrameInterval;
      if (!stopping && Clock::now() < due) {
        until = due;  // at most one frame per interval: this one once it has passed
      } else {
        DrawFrame(p, questions, shown, size, stopping);
        lastFrame = Clock::now();
      }
    }
    if (stopping) break;
    if (drawing && !until && !questions.frameWaiting && questions.asking && ScreenWanted(p) &&
        questions.generation >= p.generationWanted.load())
      AskAboutLastFrame(p, questions);
    if ((suspended && !awaitingContinue) || elsewhere) {
      const auto look = Clock::now() + kForegroundLook;
      until = until ? std::min(*until, look) : look;
    }
    stopPending = AwaitNext(p, questions, drawing, drawing ? stops : -1, until);
  }
  HandBack(p, questions, false);
  p.stops = -1;
  if (stops >= 0) close(stops);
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
  if (p.out >= 0) close(p.out);
  p.out = OpenOwnDescriptor(O_WRONLY);  // the terminal of this start: stdout may have changed
  if (p.in >= 0) close(p.in);
  p.in = OpenOwnDescriptor(O_RDONLY);
  SetHandBackDescriptor(p.out);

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
  f.stopNow.store(false);
  p.tooSmall.reset();
  p.askOnRequest = getpgrp() != getpid();
  p.generationWanted.store(0);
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
      SetHandBackDescriptor(-1);
      if (p.out >= 0) close(p.out);
      p.out = -1;
      if (p.in >= 0) close(p.in);
      p.in = -1;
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

bool WaitForScreenShown(std::chrono::milliseconds limit) {
  Presenter& p = State();
  PresenterFlags& f = presenterFlags;
  if (!f.running.load() || !f.terminalTaken.load()) return false;
  const std::uint64_t wanted = SnapshotVideo().generation;
  const auto deadline = Clock::now() + limit;
  // Under a launcher an animation's step waits for its frame to be written; a reader's pause has
  // the thread ask the terminal.
  const bool writtenWillDo = p.askOnRequest && limit < kAskedWait;
  if (p.askOnRequest && !writtenWillDo) {
    std::uint64_t before = p.generationWanted.load();
    while (before < wanted && !p.generationWanted.compare_exchange_weak(before, wanted)) {
    }
    WakePresenter();
  }
  for (;;) {
    if (p.generationShown.load() >= wanted) return true;
    if (writtenWillDo && p.generationWritten.load() >= wanted) return true;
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

void WaitForRetrace() {
  // An animation step waits no longer than this for a terminal that takes no bytes.
  WaitForScreenShown(std::chrono::milliseconds(100));
}

}  // namespace telvo
