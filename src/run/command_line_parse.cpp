// The parse of the command line and the one reading of its list file.
#include "run/command_line_parse.h"

#include "platform/files/text_file.h"
#include "platform/process/signals.h"
#include "util/dos_helpers.h"
#include "util/text_rules.h"

namespace telvo {
namespace {

// The command tail of the words: joined by blanks, leading blanks removed, cut at the first CR or
// NUL, upper-cased.
std::string CommandTail(const std::vector<std::string>& words) {
  std::string tail;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) tail += ' ';
    tail += words[i];
  }
  const std::size_t start = tail.find_first_not_of(' ');
  tail = start == std::string::npos ? std::string() : tail.substr(start);
  tail = tail.substr(0, tail.find_first_of(std::string("\r\0", 2)));
  return UpperAtoZ(tail);
}

bool IsListMode(RunMode mode) { return mode == RunMode::kList || mode == RunMode::kTextAndList; }

}  // namespace

ModeChoice SelectRunMode(const std::string& word2, const std::string& word3) {
  const bool text2 = word2.starts_with("/T:");
  if (text2 && word3.starts_with("/N:")) {
    return {RunMode::kTextAndList, word2.substr(3), word3.substr(3)};
  }
  if (word2.starts_with("/N:")) return {RunMode::kList, "", word2.substr(3)};
  if (text2) return {RunMode::kText, word2.substr(3), ""};
  return {};
}

ListFileTargets ReadListFile(const std::string& dosPath) {
  ListFileTargets list;
  LineReader file(dosPath, kListFileLimit);
  // The targets are read whole; the lines after them are only counted.
  while (list.lines < kListFileEntries &&
         file.ReadWholeLine(list.entries[static_cast<std::size_t>(list.lines)])) {
    ++list.lines;
  }
  // Only lines that would have been targets count as not used: blank ones never are.
  std::string skipped;
  while (list.lines >= kListFileEntries && file.ReadLine(skipped, 1)) {
    if (!skipped.empty()) ++list.lines;
  }
  return list;
}

CommandLine ParseCommandLine(const std::vector<std::string>& optionWords) {
  CommandLine commandLine;
  std::string tail = CommandTail(optionWords);
  commandLine.words.resize(kCommandWords + 1);
  for (int i = 1; i <= kCommandWords; ++i) commandLine.words[i] = NEXTWORD(tail);
  commandLine.tailAfter15 = TrimBlanks(tail);
  commandLine.dayWord = commandLine.words[1];
  commandLine.now = UpperAtoZ(commandLine.dayWord) == "NOW";
  commandLine.choice = SelectRunMode(commandLine.words[2], commandLine.words[3]);
  const RunMode mode = commandLine.choice.mode;
  if (!IsListMode(mode)) {
    // The plain and text modes take their targets from the words after the day word (and /T:).
    for (int i = mode == RunMode::kText ? 3 : 2; i <= kCommandWords; ++i) {
      if (!commandLine.words[i].empty()) {
        commandLine.targets.push_back(ParseTargetAddress(commandLine.words[i]));
      }
    }
  }
  return commandLine;
}

void ReadListFileLines(CommandLine& commandLine, const std::string& ownDir) {
  if (!IsListMode(commandLine.choice.mode) || commandLine.listRead || commandLine.listError) return;
  try {
    commandLine.list = ReadListFile(ownDir + "\\" + commandLine.choice.listFile);
  } catch (const RunError& error) {
    if (StopSignalNumber() != 0) throw;
    commandLine.listError = error;
    return;
  }
  commandLine.listRead = true;
  for (const std::string& entry : commandLine.list.entries) {
    const std::string target = UpperAtoZ(entry);
    if (!target.empty()) commandLine.targets.push_back(ParseTargetAddress(target));
  }
}

}  // namespace telvo
