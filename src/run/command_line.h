// The command line's run: the day check, the four run modes and the targets handed one by one to
// the request writer, and what start-up announces of them to the node-list pass.
#pragma once

#include "requests/run_context.h"
#include "run/run_control.h"

namespace telvo {

// Runs control.commandLine: checks the day (unless NOW) with control.today, and writes a request
// for every target of the mode (SendRequest with run and control.writer, then FinishRun). Sets
// run.mode and run.textFile for the request writer; in the list modes reads the list file unless
// start-up has (raising its error after the run screen), and sets control.unusedListLines when it
// shows list lines after the 25th; a dry run's picks keep their check of the text list in
// control.textListCheck.
void RunCommandLine(RunContext& run, RunControl& control);

// What start-up tells the node-list pass (run.hostFiles) before its own look-up, so that one pass
// serves the whole run. On a day that is due (due): every target of commandLine, after reading
// the list file when it is a regular file (a FIFO is read once, by the run), and the request
// writer's own address when the schedule file can be read now. On another day nothing: the run
// looks up only the own board, and the pass stops at its first line.
void AnnounceRunAddresses(RunContext& run, CommandLine& commandLine, bool due);

}  // namespace telvo
