// The command line's run and its modes.
#include "run/command_line.h"

#include "platform/files/dos_path.h"
#include "platform/files/file_probe.h"
#include "platform/process/run_error.h"
#include "platform/process/signals.h"
#include "platform/terminal/notice.h"
#include "platform/terminal/transcript.h"
#include "requests/host_lookups.h"
#include "requests/send_request.h"
#include "run/day_check.h"
#include "run/run_screens.h"
#include "run/unused_words.h"
#include "screen/direct_video.h"
#include "util/dos_helpers.h"
#include "util/text_rules.h"

namespace telvo {
namespace {

void Request(RunContext& run, RunControl& control, const TargetAddress& target, bool withText) {
  RaiseIfStopped();
  const std::string requestText =
      withText ? PickRandomLine(run.ownDir, control.commandLine.choice.textFile, run.dryRun,
                                control.textListCheck)
               : "";
  SendRequest(control.writer, run, target, requestText);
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
void AnnounceTargets(RunContext& run, const std::vector<TargetAddress>& targets) {
  std::vector<std::string> addresses;
  for (const TargetAddress& target : targets) addresses.push_back(target.key);
  AddOwnAddress(run, addresses);
  AnnounceNodeAddresses(run.hostFiles, addresses);
}

bool IsListMode(RunMode mode) { return mode == RunMode::kList || mode == RunMode::kTextAndList; }

// Row 18 of the run screen, under the request lines, and a transcript line.
void ShowUnusedListLines(long count) {
  const std::string notice = std::to_string(count) + (count == 1 ? " line" : " lines") +
                             " after line 25 of the list file not used";
  VPRINT(18, CentredColumn(notice, 40), notice, MAKEATTR(8, 7));
  // The closing report on standard error repeats it: once where both are the same file.
  if (!StandardOutputIsStandardError()) TranscriptLine(notice);
}

// The two list modes: the targets are the first kListFileEntries lines of the list file; with
// texts each gets a fresh random line of the text list. Lines past those are counted in
// control.unusedListLines and named on the run screen.
void RunFromList(RunContext& run, RunControl& control, bool withTexts) {
  CommandLine& commandLine = control.commandLine;
  RunScreen(control.today.dateText, run.versionText);
  ReadListFileLines(commandLine, run.ownDir);
  if (commandLine.listError) throw *commandLine.listError;
  const ListFileTargets& list = commandLine.list;
  if (list.lines > kListFileEntries) {
    control.unusedListLines = list.lines - kListFileEntries;
    ShowUnusedListLines(control.unusedListLines);
  }
  if (commandLine.targets.empty()) {
    ReportNotice(NoTargetListNotice(ResolveDosPath(run.ownDir + "\\" + commandLine.choice.listFile),
                                    list.lines));
  }
  AnnounceTargets(run, commandLine.targets);
  for (const TargetAddress& target : commandLine.targets) {
    Request(run, control, target, withTexts);
  }
}

}  // namespace

void RunCommandLine(RunContext& run, RunControl& control) {
  const CommandLine& commandLine = control.commandLine;
  const bool due = commandLine.now || CheckDay(control.today, commandLine.dayWord);
  RaiseIfStopped();  // a signal during the notice's pause ends the run without the banner
  if (!due) return;

  const RunMode mode = commandLine.choice.mode;
  run.mode = mode;
  run.textFile = commandLine.choice.textFile;
  for (const std::string& notice :
       UnusedWordNotices(mode, commandLine.words, commandLine.tailAfter15)) {
    ReportNotice(notice);
  }
  if (!IsListMode(mode) && commandLine.targets.empty()) ReportNotice(NoTargetWordsNotice());
  if (IsListMode(mode)) {
    RunFromList(run, control, mode == RunMode::kTextAndList);
  } else {
    RunScreen(control.today.dateText, run.versionText);
    AnnounceTargets(run, commandLine.targets);
    for (const TargetAddress& target : commandLine.targets) {
      Request(run, control, target, mode == RunMode::kText);
    }
  }
  // The messages go in before the pause, so the lock is never held across it.
  FinishRun(control.writer, run);
  RaiseIfStopped();
  DELAY(2000);
}

void AnnounceRunAddresses(RunContext& run, CommandLine& commandLine, bool due) {
  if (!due) return;
  // A list file names the targets: its lines, when it is a regular file (a FIFO is read once, by
  // the run).
  if (IsListMode(commandLine.choice.mode) &&
      IsRegularFile(run.ownDir + "\\" + commandLine.choice.listFile)) {
    ReadListFileLines(commandLine, run.ownDir);
  }
  AnnounceTargets(run, commandLine.targets);
}

}  // namespace telvo
