// Wakes the presenter thread: video writes and signal handlers both call WakePresenter, which is
// async-signal-safe (a POSIX semaphore), so the thread sleeps until there is something to show.
// Beside it, the signal mask our own threads start with, so only the main thread takes the
// signals it handles.
#pragma once

#include <signal.h>

#include <array>
#include <chrono>

namespace telvo {

// Called after every change to video memory: posts the wake-up once until the presenter has
// taken its next look. Async-signal-safe.
void NoteVideoChanged() noexcept;

// Posts a wake-up unconditionally (signal handlers, stop requests). Async-signal-safe.
void WakePresenter() noexcept;

// Blocks until a wake-up has been posted; the presenter thread alone calls it.
void WaitForPresenterWake() noexcept;

// As WaitForPresenterWake, but gives up after about `limit`; true if a wake-up came.
bool WaitForPresenterWakeFor(std::chrono::milliseconds limit) noexcept;

// The presenter calls this right before it copies video memory: later writes post again.
void ClearVideoChangeNote() noexcept;

// Signals that end the program, come from outside rather than from a faulting instruction, and
// have the terminal handed back: the main thread alone takes them.
inline constexpr std::array<int, 11> kSentEndingSignals = {SIGQUIT,   SIGUSR1, SIGUSR2, SIGALRM,
                                                           SIGVTALRM, SIGPROF, SIGPWR,  SIGIO,
                                                           SIGSTKFLT, SIGXCPU, SIGABRT};

// Blocks, in the calling thread, the main thread's signals (stop, job control, resize and
// kSentEndingSignals) and gives back the mask it had. A thread created in between starts with
// them blocked; RestoreSignalMask then gives the caller its own mask back.
sigset_t BlockSignalsForNewThread() noexcept;
void RestoreSignalMask(const sigset_t& previous) noexcept;

}  // namespace telvo
