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
#include "run/program_options.h"
#include "run/run_screens.h"
#include "run/start_up.h"
#include "screen/clock.h"
#include "util/text_rules.h"

namespace telvo {
namespace {

// The program's words that are not its own options joined by single blanks, as DOS passed the
// command tail: leading blanks removed, ending at the first CR or NUL, a to z in capitals.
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

// What the run leaves on standard error at its end besides an error: unfinished messages of
// earlier runs it cut back, and list lines it did not use.
void ClosingReport(const RunContext& run, const RequestWriter& writer) {
  for (const auto& [words, path] : writer.repairs) {
    ReportLine("telvo: " + PrintableReport(words, path));
  }
  if (run.unusedListLines <= 0) return;
  ReportLine("telvo: " +
             PrintableReport(std::to_string(run.unusedListLines) +
                                 (run.unusedListLines == 1 ? " line" : " lines") +
                                 " after line 25 not used (a list file holds at most 25 targets)",
                             ResolveDosPath(run.ownDir + "\\" + run.listFile)));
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

int EndEarly(RunContext& run, RequestWriter& writer, const RunError& error) {
  // The requests made before the error are entered as at an orderly end; a failure of that is
  // said after the error.
  const std::optional<RunError> finish = Attempt([&] { FinishRun(writer, run); });
  CLOCK(0);
  StopPresenter();
  for (const RunError* e : {&error, finish ? &*finish : nullptr}) {
    if (e == nullptr) continue;
    ReportLine("telvo: " + PrintableReport(e->words, e->path));
    if (!e->followUpWords.empty()) {
      ReportLine("telvo: " + PrintableReport(e->followUpWords, e->followUpPath));
    }
  }
  ClosingReport(run, writer);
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

int Run(RunContext& run, RequestWriter& writer, const std::vector<std::string>& words) {
  run.commandTail = CommandTail(words);  // start-up looks ahead at its targets
  const int status = StartUp(run);
  RaiseIfStopped();
  if (status != kExitOk) return status;
  // Only now: an error of start-up leaves the terminal untouched. A dry run takes the real run's
  // road throughout; it only never takes the terminal (TakeScreen), creates no missing text list
  // (PickRandomLine) and shows what the request writer would write (SendRequest).
  TakeScreen(run);
  ShowCursor(false);
  PrepareScreen(run);
  RaiseIfStopped();
  RunCommandLine(run, writer);
  CloseDown(run);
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
  RequestWriter writer;
  int status = kExitOk;
  try {
    status = Run(run, writer, options.words);
  } catch (const RunError& error) {
    return EndEarly(run, writer, error);
  } catch (const std::exception& error) {
    return EndEarly(run, writer, RunError(error.what(), "", kExitSoftware));
  }
  StopPresenter();
  ClosingReport(run, writer);
  return ReportLostOutput(status);
}

}  // namespace telvo
