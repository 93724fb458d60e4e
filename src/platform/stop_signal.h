// SIGINT, SIGTERM and SIGHUP as a request to stop: the handler only records the signal; the run
// looks at it between steps, and pauses end at once when it arrives.
#pragma once

namespace telvo {

// Installs the handlers (without SA_RESTART) for SIGINT, SIGTERM and SIGHUP, ignores SIGXFSZ
// and SIGPIPE.
void InstallStopSignals();

// The number of the first stop signal received, 0 while none has come.
int StopSignalNumber();

// Blocks the signals the main thread handles; a thread of our own calls this first.
void BlockMainThreadSignals();

}  // namespace telvo
