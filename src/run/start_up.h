// Start-up: today's date texts, the two directories from the environment, and the board's own
// address, name and sysop name from the host's schedule.bbs, sysop.bbs and NODELIST.BBS.
#pragma once

#include <string>

#include "requests/run_context.h"

namespace telvo {

// Fills the start-up fields of run. Returns 0 when the run goes on; after a missing environment
// variable it has shown the error screen and closed the run down, and returns the exit status.
// A missing or unreadable host file raises a RunError.
int StartUp(RunContext& run);

// The error screen of a missing environment variable: three bells, the two lines in red
// (row 11 and secondRow, each centred), a pause, then the closing sequence. Returns the exit
// status of this end.
int SetupError(RunContext& run, const std::string& firstLine, const std::string& secondLine,
               int secondRow);

}  // namespace telvo
