// The command line and its run modes.
#include "run/command_line.h"

#include <algorithm>

#include "platform/files/dos_path.h"
#include "platform/files/file_probe.h"
#include "platform/files/text_file.h"
#include "platform/process/run_error.h"
#include "platform/process/signals.h"
#include "platform/terminal/notice.h"
#include "platform/terminal/transcript.h"
#include "requests/host_lookups.h"
#include "requests/send_request.h"
#include "run/day_check.h"
#include "run/pick_random_line.h"
#include "run/run_screens.h"
#include "run/unused_words.h"
#include "screen/direct_video.h"
#include "util/dos_helpers.h"
#include "util/text_rules.h"

namespace telvo {
namespace {

void Request(RequestWriter& writer, RunContext& run, const std::string& target,
             const std::string* textList) {
  RaiseIfStopped();
  const std::string requestText = textList != nullptr ? PickRandomLine(run, *textList) : "";
  SendRequest(writer, run, target, requestText);
}

// The request writer's own address, when the schedule file can be read now; else nothing, and the
// first request reads it again and raises its error where a request raises it, after the errors of
// the files it reads before.
void AddOwnAddress(RunContext& run, std::vector<std::string>& addresses) {
  try {
    addresses.push_back(ScheduleAddressThreeChars(run.hostFiles, run.hostDir));
  } catch (const RunError&) {
    if (StopSignalNumber() != 0) throw;
  }
}

// Tells the request writer every address the run's requests will look up in the node list, so
// that one pass over it serves them all: the targets and the own board.
void AnnounceTargets(RunContext& run, std::vector<std::string> targets) {
  std::erase(targets, std::string());
  AddOwnAddress(run, targets);
  AnnounceNodeAddresses(run.hostFiles, targets);
}

bool IsEmpty(const std::string& word) { return word.empty(); }

// Row 18 of the run screen, under the request lines, and a transcript line.
void ShowUnusedListLines(long count) {
  const std::string notice = std::to_string(count) + (count == 1 ? " line" : " lines") +
                             " after line 25 of the list file not used";
  VPRINT(18, CentredColumn(notice, 40), notice, MAKEATTR(8, 7));
  // The closing report on standard error repeats it: once where both are the same file.
  if (!StandardOutputIsStandardError()) TranscriptLine(notice);
}

}  // namespace

RunMode SelectRunMode(RunContext& run, const std::string& word2, const std::string& word3) {
  const bool text2 = word2.starts_with("/T:");
  if (text2 && word3.starts_with("/N:")) {
    run.textFile = word2.substr(3);
    run.listFile = word3.substr(3);
    run.mode = RunMode::kTextAndList;
    return run.mode;
  }
  if (word2.starts_with("/N:")) {
    run.listFile = word2.substr(3);
    run.mode = RunMode::kList;
    return run.mode;
  }
  if (text2) {
    run.textFile = word2.substr(3);
    run.mode = RunMode::kText;
    return run.mode;
  }
  run.mode = RunMode::kPlain;
  return run.mode;
}

void RunCommandLine(RunContext& run, RequestWriter& writer) {
  std::string tail = run.commandTail;
  std::vector<std::string> words(kCommandWords + 1);  // words[1] to words[15]
  for (int i = 1; i <= kCommandWords; ++i) words[i] = NEXTWORD(tail);

  if (UpperAtoZ(words[1]) != "NOW") CheckDay(run, words[1]);
  RaiseIfStopped();  // a signal during the notice's pause ends the run without the banner
  if (run.nothingDone) return;

  const RunMode mode = SelectRunMode(run, words[2], words[3]);
  for (const std::string& notice : UnusedWordNotices(mode, words, TrimBlanks(tail))) {
    ReportNotice(notice);
  }
  // The plain and text modes take their targets from the words after the day word (and /T:).
  const long firstTarget = mode == RunMode::kText ? 3 : 2;
  if ((mode == RunMode::kPlain || mode == RunMode::kText) &&
      std::all_of(words.begin() + firstTarget, words.end(), IsEmpty)) {
    ReportNotice(NoTargetWordsNotice());
  }
  switch (mode) {
    case RunMode::kTextAndList:
      RunFromList(run, writer, true);
      break;
    case RunMode::kList:
      RunFromList(run, writer, false);
      break;
    case RunMode::kText:
      RunScreen(run);
      AnnounceTargets(run, {words.begin() + 3, words.end()});
      for (int i = 3; i <= kCommandWords; ++i) {
        if (!words[i].empty()) Request(writer, run, words[i], &run.textFile);
      }
      break;
    case RunMode::kPlain:
      RunScreen(run);
      AnnounceTargets(run, {words.begin() + 2, words.end()});
      for (int i = 2; i <= kCommandWords; ++i) {
        if (!words[i].empty()) Request(writer, run, words[i], nullptr);
      }
      break;
  }
  FinishRun(writer, run);
  RaiseIfStopped();
  DELAY(2000);
}

std::vector<std::string> ExpectedNodeAddresses(RunContext& run) {
  std::string tail = run.commandTail;
  std::vector<std::string> addresses;
  for (int i = 1; i <= kCommandWords; ++i) {
    std::string word = NEXTWORD(tail);
    if (i >= 2 && !word.empty()) addresses.push_back(word);
    // A list file names the targets: its lines, when it is a regular file (a FIFO is read once,
    // by the run).
    if (i >= 2 && i <= 3 && word.starts_with("/N:")) {
      const std::string list = run.ownDir + "\\" + word.substr(3);
      try {
        if (IsRegularFile(list)) {
          for (const std::string& entry : ReadListFile(list).entries) {
            addresses.push_back(UpperAtoZ(entry));
          }
        }
      } catch (const RunError&) {
        if (StopSignalNumber() != 0) throw;
      }
    }
  }
  std::erase(addresses, std::string());
  AddOwnAddress(run, addresses);
  return addresses;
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

void RunFromList(RunContext& run, RequestWriter& writer, bool withTexts) {
  RunScreen(run);
  const ListFileTargets list = ReadListFile(run.ownDir + "\\" + run.listFile);
  if (list.lines > kListFileEntries) {
    run.unusedListLines = list.lines - kListFileEntries;
    ShowUnusedListLines(run.unusedListLines);
  }
  std::vector<std::string> targets;
  for (const std::string& entry : list.entries) targets.push_back(UpperAtoZ(entry));
  if (std::all_of(targets.begin(), targets.end(), IsEmpty)) {
    ReportNotice(NoTargetListNotice(ResolveDosPath(run.ownDir + "\\" + run.listFile), list.lines));
  }
  AnnounceTargets(run, targets);
  for (const std::string& target : targets) {
    if (!target.empty()) Request(writer, run, target, withTexts ? &run.textFile : nullptr);
  }
}

}  // namespace telvo
