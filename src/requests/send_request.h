// One GL request for one target: look-ups in the host's files, the request lines on the screen,
// the message-base record and the message text.
#pragma once

#include <string>

#include "requests/run_context.h"

namespace telvo {

// Sends one GL request to targetAddress, with requestText as its text in the modes that pick one
// (PicksTexts(run.mode): the DOS path picked from the text list run.textFile names); reads the
// host files afresh, shows the request lines,
// and enters one whole message (its text, then the record that makes it visible) under the
// message base's lock, repairing first what a run that died before its record left in the slot.
// Prints the request's plain line once the lock is released. Raises a RunError for every
// failure, with the message cut back (the record and the text) as it was before. In a dry run
// (run.dryRun) every look-up and check is the same, the lock is taken and released again, and
// what would be written is shown on standard output instead (ShowDryRunMessage): nothing is
// written or created. After the request's line come its notices, each once a run
// (ReportRequestNotice): the own address or the target matching no node-list line, a request text
// that reads as UTF-8. The sysop's telvo.msg is the request text when it is there; only a name
// that names nothing gives the built-in text, and one that cannot be opened or read is an error.
// Of run it reads dryRun, the start-up fields (ownDir, hostDir, versionText), mode and textFile,
// and it writes messageDir (the message area GTMDIR.BBS names), ownAddress, boardName and
// sysopName (as the host files give them), messageNumber (the message written, or the dry run's
// last shown), hostFiles, journalAreas, noticesGiven, repairs and the dry run's fields.
void SendRequest(RunContext& run, const std::string& targetAddress, const std::string& requestText);

// For the end of a run that sent requests: removes the emptied journal its messages left beside
// each MESSAGE.CTL (run.journalAreas), under the base's lock when that is free at once; with the
// lock held by another run, or on any error, the emptied journal stays (it says nothing, and a
// later run removes it). Clears run.journalAreas.
void RemoveRunJournals(RunContext& run);

}  // namespace telvo
