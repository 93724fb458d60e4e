// The run context: the one record of the run that the subsystems share.
#pragma once

#include <string>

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
};

}  // namespace telvo
