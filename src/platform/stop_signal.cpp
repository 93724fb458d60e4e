// Stop signals: SIGINT, SIGTERM and SIGHUP are recorded, never acted on inside the handler.
#include "platform/stop_signal.h"

#include <pthread.h>
#include <signal.h>

#include <csignal>
#include <initializer_list>

#include "platform/run_error.h"

namespace telvo {

namespace {

volatile std::sig_atomic_t stopSignal = 0;

void RecordStop(int signal) {
  if (stopSignal == 0) stopSignal = signal;
}

}  // namespace

void InstallStopSignals() {
  struct sigaction action {};
  action.sa_handler = RecordStop;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a pause or a blocking call sees EINTR
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
  // A file-size limit must fail the write (EFBIG), not kill the run halfway.
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
}

int StopSignalNumber() { return stopSignal; }

sigset_t StopSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, signal);
  return set;
}

void RaiseIfStopped(const std::string& path) {
  if (const int signal = StopSignalNumber(); signal != 0) {
    RaiseRunError("Stopped by signal " + std::to_string(signal), path, 128 + signal);
  }
}

void BlockMainThreadSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH}) {
    sigaddset(&set, signal);
  }
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

}  // namespace telvo
