// SIGINT, SIGTERM and SIGHUP as a request to stop: the handler only records the signal; the run
// looks at it between steps, and pauses and waits for input end at once when it arrives.
#pragma once

#include <signal.h>

#include <string>

namespace telvo {

// Installs the handlers (without SA_RESTART) for SIGINT, SIGTERM and SIGHUP, ignores SIGXFSZ
// and SIGPIPE.
void InstallStopSignals();

// The number of the first stop signal received, 0 while none has come.
int StopSignalNumber();

// The set of the three stop signals.
sigset_t StopSignalSet();

// Raises "Stopped by signal N" (status 128 + N), naming path, once a stop signal has come;
// returns at once otherwise.
void RaiseIfStopped(const std::string& path = "");

// Blocks the signals the main thread handles; a thread of our own calls this first.
void BlockMainThreadSignals();

}  // namespace telvo
