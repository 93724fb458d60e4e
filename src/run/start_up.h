// Start-up: today's date texts, the two directories from the environment, and the board's own
// address, name and sysop name from the host's schedule.bbs, sysop.bbs and NODELIST.BBS.
#pragma once

#include <string>

#include "requests/run_context.h"
#include "run/run_control.h"

namespace telvo {

// Fills today's texts (control.today) and the start-up fields of run: versionText, ownDir,
// hostDir, ownAddress, boardName and sysopName. Before its look-up of the own board it announces
// the run's node-list addresses (AnnounceRunAddresses, which reads a regular list file of
// control.commandLine once), all of them on a day that is due and none on another. Reads
// run.dryRun. Returns 0 when the run goes on; after a missing environment variable it has shown the
// error screen and closed the run down, and returns the exit status. A missing or unreadable host
// file raises a RunError.
int StartUp(RunContext& run, RunControl& control);

// The error screen of a missing environment variable: takes the screen unless dryRun, three
// bells, the two lines in red (row 11 and secondRow, each centred), a pause, then the closing
// sequence (CloseDown with today's dateText and versionText). Returns the exit status of this end.
int SetupError(bool dryRun, const Today& today, const std::string& versionText,
               const std::string& firstLine, const std::string& secondLine, int secondRow);

}  // namespace telvo
