// The program's entry: its own options (--check has a road of its own), then start-up, screen
// preparation, command line and closing sequence, and the ends of a run that stops early.
#include "run/main_flow.h"

#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/dos_path.h"
#include "platform/files/update_file.h"
#include "platform/process/fd_write.h"
#include "platform/process/run_error.h"
#include "platform/process/signals.h"
#include "platform/process/std_descriptors.h"
#include "platform/terminal/held_stderr.h"
#include "platform/terminal/presenter.h"
#include "platform/terminal/transcript.h"
#include "platform/terminal/video.h"
#include "requests/send_request.h"
#include "run/check_run.h"
#include "run/command_line.h"
#include "run/command_line_parse.h"
#include "run/program_options.h"
#include "run/run_control.h"
#include "run/run_screens.h"
#include "run/start_up.h"
#include "screen/clock.h"

namespace telvo {
namespace {

// What the run leaves on standard error at its end besides an error: unfinished messages of
// earlier runs it cut back, and list lines it did not use.
void ClosingReport(const RunContext& run, const RunControl& control) {
  for (const auto& [words, path] : control.writer.repairs) {
    ReportLine("telvo: " + PrintableReport(words, path));
  }
  const long unused = control.unusedListLines;
  if (unused <= 0) return;
  const std::string words = std::to_string(unused) + (unused == 1 ? " line" : " lines") +
                            " after line 25 not used (a list file holds at most 25 targets)";
  const std::string list = run.ownDir + "\\" + control.commandLine.choice.listFile;
  ReportLine("telvo: " + PrintableReport(words, ResolveDosPath(list)));
}

// A standard output that lost lines of the run (a full disk under a log file): one line on
// standard error, and 74 for a run that would otherwise end with 0. The run's own end comes
// first: the messages are written and stay as they are.
int ReportLostOutput(int status) {
  const int lost = LostStandardOutput();
  if (lost == 0) return status;
  const RunError error = ErrnoError(lost, "standard output", true);
  ReportLine("telvo: " + PrintableReport(error.words, error.path));
  return status == kExitOk ? error.status : status;
}

int EndEarly(RunContext& run, RunControl& control, const RunError& error) {
  // The requests made before the error are entered as at an orderly end; a failure of that is
  // said after the error.
  const std::optional<RunError> finish = Attempt([&] { FinishRun(control.writer, run); });
  CLOCK(0);
  StopPresenter();
  for (const RunError* e : {&error, finish ? &*finish : nullptr}) {
    if (e == nullptr) continue;
    ReportLine("telvo: " + PrintableReport(e->words, e->path));
    if (!e->followUpWords.empty()) {
      ReportLine("telvo: " + PrintableReport(e->followUpWords, e->followUpPath));
    }
  }
  ClosingReport(run, control);
  return ReportLostOutput(FinalStatus(error));
}

// The ends that the options ask for instead of a run: --help, --version, an option that does
// not exist. Nothing of the environment is read and the terminal is never taken.
int EndByOptions(const ProgramOptions& options) {
  if (options.end == OptionsEnd::kUsageError) {
    ReportLine(UsageErrorLine(options));
    return kExitUsage;
  }
  try {
    WriteStandardOutput(options.end == OptionsEnd::kHelp ? HelpText() : VersionText());
  } catch (const RunError& error) {
    ReportLine("telvo: " + PrintableReport(error.words, error.path));
    return error.status;
  }
  return kExitOk;
}

int Run(RunContext& run, RunControl& control) {
  const int status = StartUp(run, control);
  RaiseIfStopped();
  if (status != kExitOk) return status;
  // Only now: an error of start-up leaves the terminal untouched. A dry run takes the real run's
  // road throughout; it only never takes the terminal (TakeScreen), creates no missing text list
  // (PickRandomLine) and shows what the request writer would write (SendRequest).
  TakeScreen(run.dryRun);
  ShowCursor(false);
  PrepareScreen();
  RaiseIfStopped();
  RunCommandLine(run, control);
  CloseDown(control.today.dateText, run.versionText);
  RaiseIfStopped();
  return kExitOk;
}

}  // namespace

int MainFlow(int argc, char** argv) {
  // The options open no file, so they come first: a --help whose standard output is closed
  // then fails as a write error instead of printing into /dev/null.
  const ProgramOptions options = ParseProgramOptions(argc, argv);
  if (options.end != OptionsEnd::kRun && options.end != OptionsEnd::kCheck) {
    return EndByOptions(options);
  }
  OpenClosedStandardDescriptors();  // before anything opens a file
  InstallStopSignals();
  // The check reads the base and prints what it finds; it never takes the terminal.
  if (options.end == OptionsEnd::kCheck) return CheckRun(options.words, options.quiet);
  SetQuietTranscript(options.quiet);
  RunContext run;
  run.dryRun = options.dryRun;
  RunControl control;
  int status = kExitOk;
  try {
    // The command line is parsed once, before start-up, which looks ahead at its targets.
    control.commandLine = ParseCommandLine(options.words);
    status = Run(run, control);
  } catch (const RunError& error) {
    return EndEarly(run, control, error);
  } catch (const std::exception& error) {
    return EndEarly(run, control, RunError(error.what(), "", kExitSoftware));
  }
  StopPresenter();
  ClosingReport(run, control);
  return ReportLostOutput(status);
}

}  // namespace telvo
