// Opening a file so that a signal interrupting the open is ridden out, unless it asks the run to
// stop.
#pragma once

#include <sys/types.h>

#include <string>

namespace telvo {

// open(path, flags, mode), tried again each time a signal interrupts it (EINTR); once a stop
// signal has come, raises its RunError naming path (RaiseIfStopped) instead of trying again.
// The descriptor, or -1 with errno set as the open left it.
int OpenUnlessStopped(const std::string& path, int flags, mode_t mode = 0);

}  // namespace telvo
