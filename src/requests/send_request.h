// One GL request for one target: look-ups in the host's files, the request lines on the screen,
// and its message made ready; the run's messages are then entered together (FinishRun).
#pragma once

#include <string>

#include "requests/request_writer.h"
#include "requests/run_context.h"
#include "requests/target_address.h"

namespace telvo {

// Sends one GL request to target (its key looked up in the node list, its words shown, its net
// and node recorded), with requestText as its text in the modes that pick one
// (PicksTexts(run.mode): the DOS path picked from the text list run.textFile names): reads the
// host files (each once a run while unchanged), shows the request lines, and opens the request
// text (the picked file, the sysop's telvo.msg when it is there, or nothing for the built-in
// text), reading a stream to its end, so that nothing read under the base's lock can hold it. The
// message joins writer.pending, to be entered with the run's others by FinishRun; a request into
// another message area than the pending ones' first has those entered (FinishRun). Raises a
// RunError for every failure; the requests made before it stay pending, for FinishRun. Of run it
// reads dryRun, ownDir, hostDir, versionText, mode and textFile, and it writes ownAddress,
// boardName and sysopName (as the host files give them) and hostFiles.
void SendRequest(RequestWriter& writer, RunContext& run, const TargetAddress& target,
                 const std::string& requestText);

// Enters the messages of writer.pending into the message base, all under one lock and one
// commit, then prints each one's plain line and notices; pending is empty after it. Repairs first
// what a dead run left (its journal: the whole messages finished, the rest put back), said on the
// screen and in the plain lines and kept in writer.repairs. A failure at one message keeps the
// messages before it, entered as above, and is raised after their lines; a failure at or after
// the commit is raised after every line. In a dry run (run.dryRun) the base is read the same way
// and what would be written is shown on standard output instead (ShowDryRunMessage): nothing is
// written or created. Sets writer.messageNumber to the last message entered (or shown). Of run it
// reads dryRun and versionText, boardName (for the built-in text), and it writes hostFiles.
void FinishRun(RequestWriter& writer, RunContext& run);

}  // namespace telvo
