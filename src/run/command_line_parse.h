// The command line as one value, parsed once before the run begins: its words, the day word, the
// run mode with the text list's and list file's names, the list file's lines once read, and the
// targets as parsed addresses. Start-up, the day check and the request loop all read it.
#pragma once

#include <sys/types.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/process/run_error.h"
#include "requests/run_context.h"
#include "requests/target_address.h"

namespace telvo {

// The words of the command tail that count, the day word included.
constexpr int kCommandWords = 15;
// The lines of a list file that are targets.
constexpr long kListFileEntries = 25;
// The largest list file or text list read: they name a few dozen boards or files, so only an
// input that never ends reaches it.
constexpr off_t kListFileLimit = 16 * 1024 * 1024;

// What words 2 and 3 choose: the mode and the names after its switches (empty when not given).
struct ModeChoice {
  RunMode mode = RunMode::kPlain;
  std::string textFile;  // the text list, after "/T:"
  std::string listFile;  // the list file, after "/N:"
};

// The mode of words 2 and 3, tested in this order: "/T:" and "/N:" (text and list), "/N:" in
// word 2 (list), "/T:" in word 2 (text), anything else (plain). The switches are taken as written.
ModeChoice SelectRunMode(const std::string& word2, const std::string& word3);

// What a list file gives: its first kListFileEntries lines, read whole (empty past its end), and
// the count of its lines that could be targets: those, and the non-empty lines after them.
struct ListFileTargets {
  std::array<std::string, kListFileEntries> entries;
  long lines = 0;
};

// Reads the list file at the DOS path (at most kListFileLimit bytes); a target line over
// kLineLimit bytes raises "Line too long". Raises the RunError of a file that cannot be read.
ListFileTargets ReadListFile(const std::string& dosPath);

// The command line of a run.
struct CommandLine {
  std::vector<std::string> words;  // words[1] to words[kCommandWords], empty where the tail ran out
  std::string tailAfter15;         // what the tail holds after its 15th word, trimmed
  std::string dayWord;             // words[1]
  bool now = false;                // the day word is "NOW" (any case): no day check
  ModeChoice choice;
  // The list file (list modes): read once, by ReadListFileLines; until then listRead is false.
  bool listRead = false;
  ListFileTargets list;
  std::optional<RunError> listError;  // the error its reading raised, for the run to raise
  // The targets, in order: the non-empty words after the day word (and the "/T:" word) in the
  // plain and text modes; in the list modes the non-empty list entries upper-cased, once read.
  std::vector<TargetAddress> targets;
};

// The command line of the program's words that are not its own options, joined by single blanks
// as DOS passed the command tail: leading blanks removed, ending at the first CR or NUL, a to z in
// capitals, then split into at most kCommandWords blank-delimited words. Reads no file.
CommandLine ParseCommandLine(const std::vector<std::string>& optionWords);

// Reads the list file of a list mode, ownDir + "\" + its name, once: fills list, listRead and the
// targets, or keeps the error its reading raised in listError (a stop signal's error is raised).
// Does nothing in the other modes or when it has been read.
void ReadListFileLines(CommandLine& commandLine, const std::string& ownDir);

}  // namespace telvo
