// The signal sets, the stop signals' handler (it records the signal, never acts on it), the wait
// that a stop signal ends, and the mask our own threads start with.
#include "platform/process/signals.h"

#include <pthread.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>

#include "platform/process/run_error.h"

namespace telvo {

namespace {

volatile std::sig_atomic_t stopSignal = 0;

void RecordStop(int signal) {
  if (stopSignal == 0) stopSignal = signal;
}

void AddAll(sigset_t& set, std::span<const int> signals) {
  for (int signal : signals) sigaddset(&set, signal);
}

}  // namespace

bool EndsTheProgramAnyway(int signal) {
  return signal == SIGABRT || std::ranges::find(kCrashSignals, signal) != kCrashSignals.end();
}

void InstallStopSignals() {
  struct sigaction action {};
  action.sa_handler = RecordStop;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a pause or a blocking call sees EINTR
  for (int signal : kStopSignals) sigaction(signal, &action, nullptr);
  // A file-size limit must fail the write (EFBIG), not kill the run halfway.
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
}

int StopSignalNumber() { return stopSignal; }

void RaiseIfStopped(const std::string& path) {
  if (const int signal = StopSignalNumber(); signal != 0) {
    RaiseRunError("Stopped by signal " + std::to_string(signal), path, 128 + signal);
  }
}

int WaitUnlessStopped(std::span<pollfd> fds, std::optional<std::chrono::nanoseconds> timeout) {
  sigset_t stops;
  sigemptyset(&stops);
  AddAll(stops, kStopSignals);
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &stops, &previous);
  sigset_t waitMask = previous;
  for (int signal : kStopSignals) sigdelset(&waitMask, signal);

  const auto start = std::chrono::steady_clock::now();
  int err = 0;
  while (StopSignalNumber() == 0) {
    timespec left{};
    if (timeout) {
      const auto rest = *timeout - (std::chrono::steady_clock::now() - start);
      if (rest <= std::chrono::nanoseconds::zero()) break;
      const long long nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(rest).count();
      left = {static_cast<time_t>(nanos / 1000000000LL), static_cast<long>(nanos % 1000000000LL)};
    }
    const int ready = ppoll(fds.data(), fds.size(), timeout ? &left : nullptr, &waitMask);
    if (ready > 0) break;
    if (ready < 0 && errno != EINTR) {
      err = errno;
      break;
    }
    // Interrupted, or the time ran out: the loop looks at both again.
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return err;
}

sigset_t BlockMainThreadSignals() noexcept {
  sigset_t set;
  sigemptyset(&set);
  AddAll(set, kStopSignals);
  AddAll(set, kJobControlSignals);
  AddAll(set, kEndingSignals);
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &set, &previous);
  return previous;
}

sigset_t HoldJobStops() noexcept {
  sigset_t set;
  sigemptyset(&set);
  AddAll(set, kJobStopSignals);
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &set, &previous);
  return previous;
}

void ReleaseJobStops(const sigset_t& previous) noexcept {
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

void WithMainThreadSignalsBlocked(const std::function<void()>& startThread) {
  const sigset_t previous = BlockMainThreadSignals();
  try {
    startThread();
  } catch (...) {
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    throw;
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace telvo
