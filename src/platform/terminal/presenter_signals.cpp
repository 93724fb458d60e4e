// The presenter's signal handlers and the hand-back they share with the thread. The handlers of
// the asynchronous signals run in the main thread (our threads block them); a crash handler runs
// in the thread that faulted.
#include "platform/terminal/presenter_signals.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>

#include "platform/process/fd_write.h"
#include "platform/process/signals.h"
#include "platform/terminal/presenter_state.h"
#include "platform/terminal/presenter_wake.h"
#include "platform/terminal/transcript.h"

namespace telvo {
namespace {

// Signals whose handlers the presenter installs while it has the terminal, each once.
constexpr auto kHandledSignals = [] {
  std::array<int, kJobControlSignals.size() + kCrashSignals.size() + kEndingSignals.size()> all{};
  std::size_t n = 0;
  for (int sig : kJobControlSignals) all[n++] = sig;
  for (int sig : kCrashSignals) all[n++] = sig;
  for (int sig : kEndingSignals) all[n++] = sig;
  return all;
}();
static_assert(std::ranges::all_of(kHandledSignals, [](int sig) { return sig > 0 && sig < NSIG; }));

// CAN: ends an escape sequence a cut frame left open (in ground state terminals ignore it).
constexpr char kCancel = '\x18';

// How long, in milliseconds, the SIGTSTP handler waits for the thread to take a suspend up.
constexpr int kSuspendTakenWait = 1000;

// Read by signal handlers: plain data filled before any handler is installed. The bytes follow
// the cancel byte, which goes only after a cut frame.
struct HandBackBytes {
  char withCancel[513];
  std::size_t size = 0;  // of the bytes after the cancel byte
  termios saved{};
  bool haveTermios = false;
};
HandBackBytes handBack;
std::atomic<bool> handBackBytesSent{false};  // SendHandBackBytes sent them for this hand-back
// Where in withCancel the bytes still to send start (kNotStarted: none sent yet), and whether a
// caller of SendHandBackBytes is sending them.
constexpr std::size_t kNotStarted = ~std::size_t{0};
std::atomic<std::size_t> handBackAt{kNotStarted};
std::atomic<bool> handBackSending{false};
std::atomic<int> handBackFd{-1};
static_assert(std::atomic<std::size_t>::is_always_lock_free &&
              std::atomic<int>::is_always_lock_free);
std::array<struct sigaction, NSIG> previousActions{};
int ackPipe[2] = {-1, -1};  // the thread's answer to a suspend request

struct sigaction& PreviousAction(int sig) {
  return previousActions[static_cast<std::size_t>(sig)];
}

void OnSuspend(int) {
  int savedErrno = errno;
  PresenterFlags& f = presenterFlags;
  if (f.running.load() && f.terminalTaken.load()) {
    char ack;
    while (read(ackPipe[0], &ack, 1) == 1) {  // an answer that came too late last time
    }
    // No more of the thread's frame goes; the bytes go from here at once unless the thread is in
    // a write (then it sends them as that returns): a wrapper's shell takes the terminal as soon
    // as the wrapper stops, and draws its prompt on whatever screen is up then.
    f.stopNow.store(true);
    if (!f.inWriteCall.load()) SendHandBackBytes(true);
    f.suspendTaken.store(false);
    f.suspendRequested.store(true);
    WakePresenter();
    // The thread hands back at once, then takes the answers still due off the input, however
    // slow the link (at most kLongestAnswerWait). A thread that has not taken the suspend up
    // within kSuspendTakenWait waits for something the interrupted main thread holds (video
    // memory's lock): the terminal goes back from here, and the thread catches up once the
    // process goes on.
    pollfd answer{ackPipe[0], POLLIN, 0};
    bool answered = poll(&answer, 1, kSuspendTakenWait) == 1 && read(ackPipe[0], &ack, 1) == 1;
    if (!answered && f.suspendTaken.load())
      answered = poll(&answer, 1, 25000) == 1 && read(ackPipe[0], &ack, 1) == 1;
    if (!answered) HandTerminalBack();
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
  sigaddset(&again.sa_mask, SIGTTIN);
  sigaddset(&again.sa_mask, SIGTTOU);
  again.sa_flags = 0;
  sigaction(SIGTSTP, &again, nullptr);
  if (f.running.load()) {
    f.resumeRequested.store(true);
    WakePresenter();
  }
  errno = savedErrno;
}

// Sets the request and wakes the thread, should it run.
void Ask(std::atomic<bool>& request) {
  int savedErrno = errno;
  if (presenterFlags.running.load()) {
    request.store(true);
    WakePresenter();
  }
  errno = savedErrno;
}

void OnContinue(int) { Ask(presenterFlags.resumeRequested); }

void OnResize(int) { Ask(presenterFlags.resizeRequested); }

// The hand-back on the way out of the process. A frame the thread is writing from another
// thread is let end first (for at most 100 ms, should the terminal take no bytes), so none of
// its tail lands on the main screen after the hand-back.
void HandBackForTheEnd() noexcept {
  PresenterFlags& f = presenterFlags;
  f.endingNow.store(true);
  if (gettid() != f.threadId.load()) {
    for (int waited = 0; waited < 100 && f.threadWriting.load(); ++waited) {
      timespec millisecond{0, 1000000};
      nanosleep(&millisecond, nullptr);
    }
  }
  HandTerminalBack();
}

void OnFatal(int sig, siginfo_t* info, void*) {
  HandBackForTheEnd();
  // An ending signal (not a crash) leaves the record of what the run wrote, as a stop signal does.
  if (std::ranges::find(kEndingSignals, sig) != kEndingSignals.end() && sig != SIGABRT)
    PrintKeptTranscriptForTheEnd();
  sigaction(sig, &PreviousAction(sig), nullptr);
  // Only a fault of an instruction comes back by itself when the instruction is retried (and
  // reaches the previous handler with its own details). Every other signal, and any that was
  // sent (si_code <= 0), is raised again; blocked while this handler runs, it arrives as the
  // handler returns. (A fault the kernel reports as SI_KERNEL is raised as well: should it also
  // come back, the first of the two ends the process all the same.)
  bool fault = (sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL) &&
               info != nullptr && info->si_code > 0 && info->si_code != SI_KERNEL;
  if (!fault) raise(sig);
}

}  // namespace

bool PrepareHandBack(const std::string& bytes) {
  if (ackPipe[0] < 0 && pipe2(ackPipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  if (bytes.size() + 1 > sizeof handBack.withCancel) return false;
  handBack.withCancel[0] = kCancel;
  std::memcpy(handBack.withCancel + 1, bytes.data(), bytes.size());
  handBack.size = bytes.size();
  handBack.haveTermios = tcgetattr(kTerminalFd, &handBack.saved) == 0;
  return true;
}

const termios* FoundTerminalModes() { return handBack.haveTermios ? &handBack.saved : nullptr; }

bool TerminalInForeground() noexcept {
  const pid_t group = tcgetpgrp(kTerminalFd);
  return group < 0 || group == getpgrp();
}

void SetHandBackDescriptor(int fd) noexcept { handBackFd.store(fd); }

void SendHandBackBytes(bool atOnce) noexcept {
  if (handBackBytesSent.load() || handBackSending.exchange(true)) return;
  const int savedErrno = errno;
  const std::size_t end = handBack.size + 1;
  std::size_t at = handBackAt.load();
  const bool first = at == kNotStarted;
  if (first) at = presenterFlags.frameCut.load() ? 0 : 1;
  const int fd = atOnce ? handBackFd.load() : kTerminalFd;
  const bool launched = atOnce && first && getpgrp() != getpid();
  if (presenterFlags.terminalTaken.load() && TerminalInForeground() && fd >= 0) {
    if (launched) {
      // A launcher of our process group (a wrapper, sh -c) stops with us, and its shell takes
      // the terminal at once: what the terminal has not taken yet of the thread's output is
      // dropped, so the bytes reach it ahead of the shell's. The answers to the questions dropped
      // never come; the thread waits for them no longer than for any other. The flush takes a
      // while: the terminal is looked at again, right before the bytes go, for a shell that took
      // it meanwhile and may have written (what it wrote is not ours to drop or write over).
      tcflush(kTerminalFd, TCOFLUSH);
      at = 0;  // a sequence may be cut
    }
    if (launched && !TerminalInForeground()) {
      // The shell was first: nothing goes.
    } else if (!atOnce) {
      if (WriteAll(fd, handBack.withCancel + at, end - at)) at = end;
    } else {
      ssize_t wrote;
      while (at < end && ((wrote = write(fd, handBack.withCancel + at, end - at)) > 0 ||
                          (wrote < 0 && errno == EINTR)))
        at += static_cast<std::size_t>(std::max<ssize_t>(wrote, 0));
    }
    // What came in and was not read yet (an answer, typed keys) is dropped before the shell,
    // should it take the terminal now, reads it.
    if (launched && TerminalInForeground()) tcflush(kTerminalFd, TCIFLUSH);
    handBackAt.store(at);
    if (at == end) handBackBytesSent.store(true);
  }
  handBackSending.store(false);
  errno = savedErrno;
}

void NoteHandBackBytesSent() noexcept { handBackBytesSent.store(true); }

void NoteTerminalTaken() noexcept {
  handBackBytesSent.store(false);
  handBackAt.store(kNotStarted);
  presenterFlags.frameCut.store(false);
  presenterFlags.terminalTaken.store(true);
}

void HandTerminalBack() noexcept {
  PresenterFlags& f = presenterFlags;
  if (!f.terminalTaken.exchange(false)) return;
  const bool sent = handBackBytesSent.load();
  std::size_t at = handBackAt.load();
  if (at == kNotStarted) at = f.frameCut.load() ? 0 : 1;
  if (!TerminalInForeground()) return;
  if (!sent) WriteAll(kTerminalFd, handBack.withCancel + at, handBack.size + 1 - at);
  // The modes change once the bytes are out, and only while the terminal is still ours, looked at
  // right before: a shell that took it meanwhile has set its own, and its input is its own.
  tcdrain(kTerminalFd);
  if (!TerminalInForeground()) return;
  if (handBack.haveTermios) tcsetattr(kTerminalFd, TCSANOW, &handBack.saved);
  // Keys typed while the screen was up are dropped: the run reads none, and the shell must not.
  if (TerminalInForeground()) tcflush(kTerminalFd, TCIFLUSH);
}

void AnswerSuspend() noexcept {
  char ack = 'a';
  WriteAll(ackPipe[1], &ack, 1);
}

// The thread sets its flag before it reads endingNow, and the handler sets endingNow before it
// reads the flag: one of the two sees the other.
bool BeginTerminalWrite() noexcept {
  presenterFlags.threadWriting.store(true);
  if (!presenterFlags.endingNow.load()) return true;
  presenterFlags.threadWriting.store(false);
  return false;
}

void EndTerminalWrite() noexcept { presenterFlags.threadWriting.store(false); }

void InstallPresenterHandlers() {
  for (int sig : kHandledSignals) {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    // A hand-back from a handler while another process group has the terminal goes ahead: the
    // terminal calls raise no SIGTTOU that would stop the process halfway.
    for (int stop : kJobStopSignals)
      if (stop != SIGTSTP) sigaddset(&action.sa_mask, stop);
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
    struct sigaction& previous = PreviousAction(sig);
    sigaction(sig, &action, &previous);
    bool plain = (previous.sa_flags & SA_SIGINFO) == 0;
    // A signal ignored when the program started (nohup, a job-control shell) stays ignored, and
    // one a handler waits for that does not crash stays with that handler: it may not end us.
    bool keep = plain && previous.sa_handler == SIG_IGN;
    if (action.sa_sigaction == OnFatal && !EndsTheProgramAnyway(sig))
      keep = keep || !plain || previous.sa_handler != SIG_DFL;
    if (keep) sigaction(sig, &previous, nullptr);
  }
}

void RestorePresenterHandlers() {
  for (int sig : kHandledSignals) sigaction(sig, &PreviousAction(sig), nullptr);
}

}  // namespace telvo
