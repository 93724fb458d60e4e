// Who takes which signal. The main thread alone takes the asynchronous ones: the stop signals
// (SIGINT, SIGTERM, SIGHUP), which only record a request to stop that the run looks at between
// steps and that ends pauses and waits for input at once; job control and resize; and the
// signals that end the program. Threads of our own start with all of them blocked. A crash
// signal is raised in whichever thread faulted.
#pragma once

#include <poll.h>
#include <signal.h>

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace telvo {

// The stop signals: a request to stop, which the run unwinds from.
inline constexpr std::array<int, 3> kStopSignals = {SIGINT, SIGTERM, SIGHUP};

// Suspend, continue and resize: the presenter hands the terminal back, takes it again, redraws.
inline constexpr std::array<int, 3> kJobControlSignals = {SIGTSTP, SIGCONT, SIGWINCH};

// Signals that end the program by default and that no faulting instruction raises: sent by
// another process or a timer, or raised by abort() (SIGABRT). The terminal is handed back, then
// each takes its previous course.
inline constexpr std::array<int, 11> kEndingSignals = {SIGQUIT,   SIGUSR1, SIGUSR2, SIGALRM,
                                                       SIGVTALRM, SIGPROF, SIGPWR,  SIGIO,
                                                       SIGSTKFLT, SIGXCPU, SIGABRT};

// Signals a faulting instruction raises, in the thread that faulted: never blocked.
inline constexpr std::array<int, 6> kCrashSignals = {SIGSEGV, SIGBUS,  SIGFPE,
                                                     SIGILL,  SIGTRAP, SIGSYS};

// True for a crash signal and for SIGABRT: they end the program whoever handles them, as abort()
// does.
bool EndsTheProgramAnyway(int signal);

// Installs the handlers (without SA_RESTART) for the stop signals, which only record the first
// one; ignores SIGXFSZ and SIGPIPE.
void InstallStopSignals();

// The number of the first stop signal received, 0 while none has come. Async-signal-safe.
int StopSignalNumber();

// Raises "Stopped by signal N" (status 128 + N), naming path, once a stop signal has come;
// returns at once otherwise. The one place that message is made.
void RaiseIfStopped(const std::string& path = "");

// Waits in ppoll until one of fds (there may be none) is ready, has its end or an error, timeout
// has passed on the steady clock (none: no limit), or a stop signal has come, also one that came
// before the call. The stop signals are unblocked only inside ppoll, so one that arrives between
// the look at StopSignalNumber and the wait still ends the wait. The caller's signal mask is back
// on return. 0, or the errno of a ppoll that failed other than by EINTR.
int WaitUnlessStopped(std::span<pollfd> fds, std::optional<std::chrono::nanoseconds> timeout);

// Blocks, in the calling thread, the signals the main thread alone takes (the stop, job-control
// and ending sets); gives back the mask it had. A thread of our own calls this first.
sigset_t BlockMainThreadSignals() noexcept;

// The signals that stop the process for job control and that a program may hold off: Ctrl-Z's
// SIGTSTP, and SIGTTIN and SIGTTOU, which a background process's terminal calls raise.
inline constexpr std::array<int, 3> kJobStopSignals = {SIGTSTP, SIGTTIN, SIGTTOU};

// Blocks the job-control stops in the calling thread, so a stop asked for meanwhile waits until
// ReleaseJobStops; gives back the mask it had. The main thread holds them while it keeps the
// message base locked: a stopped run would keep every other run out of the base.
sigset_t HoldJobStops() noexcept;

// Puts back the mask HoldJobStops gave; a stop that came meanwhile takes effect now.
void ReleaseJobStops(const sigset_t& previous) noexcept;

// Calls startThread with the main thread's signals blocked in the calling thread, so the thread it
// starts has them blocked from its first instruction; the caller's mask is back on return, also
// when startThread throws.
void WithMainThreadSignalsBlocked(const std::function<void()>& startThread);

}  // namespace telvo
