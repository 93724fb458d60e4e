// The command line: its words, the day check, the four run modes and the targets handed one by
// one to the request writer.
#pragma once

#include <sys/types.h>

#include <array>
#include <string>
#include <vector>

#include "requests/request_writer.h"
#include "requests/run_context.h"

namespace telvo {

// The words of the command tail that count, the day word included.
constexpr int kCommandWords = 15;
// The lines of a list file that are targets.
constexpr long kListFileEntries = 25;
// The largest list file or text list read: they name a few dozen boards or files, so only an
// input that never ends reaches it.
constexpr off_t kListFileLimit = 16 * 1024 * 1024;

// Picks the mode from words 2 and 3 and sets run.mode, textFile and listFile.
RunMode SelectRunMode(RunContext& run, const std::string& word2, const std::string& word3);

// Splits commandTail, checks the day, and writes a request for every target of the mode.
void RunCommandLine(RunContext& run, RequestWriter& writer);

// What a list file gives: its first kListFileEntries lines, read whole (empty past its end), and
// the count of its lines that could be targets: those, and the non-empty lines after them.
struct ListFileTargets {
  std::array<std::string, kListFileEntries> entries;
  long lines = 0;
};

// Reads the list file at the DOS path (at most kListFileLimit bytes); a target line over
// kLineLimit bytes raises "Line too long". Raises the RunError of a file that cannot be read.
ListFileTargets ReadListFile(const std::string& dosPath);

// The two list modes: the targets are the first kListFileEntries lines of the list file; with
// texts each gets a fresh random line of the text list. Lines past those are counted in
// run.unusedListLines and named on the run screen.
void RunFromList(RunContext& run, RequestWriter& writer, bool withTexts);

// The addresses the run's requests will look up in the node list, as far as the command tail tells
// before the run begins, so that start-up's pass over the node list collects them all: the words
// that can be targets, the lines of the list file it names (read only when it is a regular file,
// and nothing when it cannot be read: the run reports that where it reads it), and the request
// writer's own address. Changes nothing of the run but what it keeps of the host files.
std::vector<std::string> ExpectedNodeAddresses(RunContext& run);

}  // namespace telvo
