// The run context: the one record of the run that the subsystems share.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "requests/host_cache.h"

namespace telvo {

// The four run modes: which switches words 2 and 3 give ("/T:" text list, "/N:" list file).
enum class RunMode { kTextAndList, kList, kText, kPlain };

// True for the modes whose requests each carry a text picked from the text list.
inline bool PicksTexts(RunMode mode) {
  return mode == RunMode::kTextAndList || mode == RunMode::kText;
}

// Every field starts empty, 0 or false (the mode plain); start-up, the command line and the
// request writer fill their groups, and nothing is reset before the program ends. Run control's
// own state (the command line, today's texts) lives in run/.
struct RunContext {
  // The program's options.
  bool dryRun = false;  // --dry-run: the whole run with nothing written or created, no screen
  // Filled by start-up.
  std::string versionText;  // "1.05" and E1 hex
  std::string ownDir;       // OMBPATH
  std::string hostDir;      // GTPATH
  std::string ownAddress;
  std::string boardName;
  std::string sysopName;
  // Set by the command line for the request writer.
  std::string textFile;  // the text list's name, in the two modes that pick texts
  RunMode mode = RunMode::kPlain;
  // What the run keeps of the host files, while they are unchanged (start-up and the request
  // writer).
  HostFileCache hostFiles;
  // Request writer.
  std::string messageDir;
  int messageNumber = 0;
  // The notices of the requests given so far: each is given once a run.
  std::set<std::string> noticesGiven;
  // The message areas this run wrote into, by their MESSAGE.CTL's DOS path: each area's journal
  // stays, emptied, between the run's messages, until the run's end removes it.
  std::set<std::string> journalAreas;
  // Unfinished messages of dead runs that were rolled back: (words, path) for the closing report.
  std::vector<std::pair<std::string, std::string>> repairs;
  // Dry run: what the messages it has shown would have added, so that the next one follows them
  // as in the real run (messageNumber is the number of the last of them).
  int dryRunMessages = 0;
  std::string dryRunMessageFile;       // the message file of the last of them (Linux path)
  long long dryRunTextStart = 0;       // where its text would begin in that file
  long long dryRunMessageFileEnd = 0;  // and the file's length after it
  bool dryRunRollBackShown = false;    // the roll-back of a dead run's message has been shown
};

}  // namespace telvo
