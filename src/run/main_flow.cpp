// The program's entry: start-up, screen preparation, command line and closing sequence, and the
// ends of a run that stops early (a run-time error, a stop signal).
#include "run/main_flow.h"

#include <exception>

#include "platform/dos_path.h"
#include "platform/held_stderr.h"
#include "platform/presenter.h"
#include "platform/run_error.h"
#include "platform/signals.h"
#include "platform/std_descriptors.h"
#include "platform/transcript.h"
#include "platform/video.h"
#include "run/command_line.h"
#include "run/run_screens.h"
#include "run/start_up.h"
#include "screen/clock.h"
#include "util/text_rules.h"

namespace telvo {
namespace {

constexpr int kExitSoftware = 70;  // sysexits.h EX_SOFTWARE: a fault of the program itself

// The program's arguments joined by single blanks, as DOS passed the command tail: leading
// blanks removed, ending at the first CR or NUL, a to z in capitals.
std::string CommandTail(int argc, char** argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  const std::size_t start = tail.find_first_not_of(' ');
  tail = start == std::string::npos ? std::string() : tail.substr(start);
  tail = tail.substr(0, tail.find_first_of(std::string("\r\0", 2)));
  return UpperAtoZ(tail);
}

// What the run leaves on standard error at its end besides an error: unfinished messages of
// earlier runs it cut back, and list lines it did not use.
void ClosingReport(const RunContext& run) {
  for (const auto& [words, path] : run.repairs) {
    ReportLine("telvo: " + PrintableReport(words, path));
  }
  if (run.unusedListLines <= 0) return;
  ReportLine("telvo: " +
             PrintableReport(std::to_string(run.unusedListLines) +
                                 (run.unusedListLines == 1 ? " line" : " lines") +
                                 " after line 25 not used (a list file holds at most 25 targets)",
                             ResolveDosPath(run.ownDir + "\\" + run.listFile)));
}

int EndEarly(const RunContext& run, const RunError& error) {
  CLOCK(0);
  StopPresenter();
  ReportLine("telvo: " + PrintableReport(error.words, error.path));
  if (!error.followUpWords.empty()) {
    ReportLine("telvo: " + PrintableReport(error.followUpWords, error.followUpPath));
  }
  ClosingReport(run);
  return FinalStatus(error);
}

int Run(RunContext& run, int argc, char** argv) {
  const int status = StartUp(run);
  StopIfSignalled();
  if (status != kExitOk) return status;
  TakeScreen();  // only now: an error of start-up leaves the terminal untouched
  ShowCursor(false);
  run.commandTail = CommandTail(argc, argv);
  run.textMode = 0;
  run.listMode = 0;
  PrepareScreen(run);
  StopIfSignalled();
  RunCommandLine(run);
  CloseDown(run);
  StopIfSignalled();
  return kExitOk;
}

}  // namespace

int MainFlow(int argc, char** argv) {
  OpenClosedStandardDescriptors();  // before anything opens a file
  InstallStopSignals();
  RunContext run;
  int status = kExitOk;
  try {
    status = Run(run, argc, argv);
  } catch (const RunError& error) {
    return EndEarly(run, error);
  } catch (const std::exception& error) {
    return EndEarly(run, RunError(error.what(), "", kExitSoftware));
  }
  StopPresenter();
  ClosingReport(run);
  return status;
}

}  // namespace telvo
