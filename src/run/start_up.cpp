// Start-up: date texts, environment, own address and the board's identity.
#include "run/start_up.h"

#include "platform/process/environment.h"
#include "platform/process/run_error.h"
#include "platform/terminal/held_stderr.h"
#include "platform/terminal/transcript.h"
#include "platform/terminal/video.h"
#include "platform/time/local_time.h"
#include "requests/host_lookups.h"
#include "run/command_line.h"
#include "run/day_check.h"
#include "run/run_screens.h"
#include "run/version.h"
#include "screen/direct_video.h"
#include "util/daytime.h"
#include "util/dos_helpers.h"
#include "util/text_rules.h"

namespace telvo {
namespace {

constexpr int kErrorAttr = 0x4F;  // bright white on red

// The standard-error line of a missing variable, printed after the screen is handed back.
void ReportMissingVariable(const std::string& name, const std::string& meaning) {
  ReportLine("telvo: Environment variable not set: " + name + " (set it to " + meaning + ")");
}

void CentredErrorLine(int row, const std::string& text) {
  VPRINT(row, CentredColumn(text, 40), text, kErrorAttr);
  TranscriptLine(TrimBlanks(text));
}

}  // namespace

int StartUp(RunContext& run, RunControl& control) {
  const std::string date = SystemDateText();  // mm-dd-yyyy
  Today& today = control.today;
  today.dayText = date.substr(3, 2);
  const std::string monthText = date.substr(0, 2);
  const std::string yearText = date.substr(6, 4);
  today.todayWords =
      LongDate(DigitValue(today.dayText), DigitValue(monthText), DigitValue(yearText));
  today.dateText = today.dayText + "/" + monthText + "/" + yearText;
  run.versionText = kVersionText;  // ß in code page 437

  run.ownDir = EnvironmentValue("OMBPATH");
  if (run.ownDir.empty()) {
    const int status = SetupError(
        run.dryRun, today, run.versionText, "  The OMBPATH Evironment variable is not SET ",
        "  Place 'SET OMBPATH=drive:\\path' in your AUTOEXEC.BAT file ", 13);
    ReportMissingVariable("OMBPATH", "TELVO's own directory");
    return status;
  }
  run.hostDir = EnvironmentValue("GTPATH");
  if (run.hostDir.empty()) {
    const int status = SetupError(
        run.dryRun, today, run.versionText, " The GTPATH Evironment variable is not SET ",
        " Place 'SET GTPATH=drive:\\path' in your AUTOEXEC.BAT file ", 12);
    ReportMissingVariable("GTPATH", "the host package's directory");
    return status;
  }

  // Start-up's own rules for the own address and board, which the first request replaces.
  run.ownAddress = ScheduleAddressRestOfLine(run.hostFiles, run.hostDir);
  // The one pass over the node list that this look-up makes collects the run's other addresses too,
  // on a day the run writes its requests; on another it reads only as far as the own board.
  AnnounceRunAddresses(run, control.commandLine, DayIsDue(today, control.commandLine));
  ReadOwnBoardStripped(run.hostFiles, run.hostDir, run.ownAddress, run.boardName, run.sysopName);
  return kExitOk;
}

int SetupError(bool dryRun, const Today& today, const std::string& versionText,
               const std::string& firstLine, const std::string& secondLine, int secondRow) {
  TakeScreen(dryRun);
  for (int ring = 0; ring < 3; ++ring) ConsoleBell();
  CentredErrorLine(11, firstLine);
  CentredErrorLine(secondRow, secondLine);
  DELAY(3000);
  CloseDown(today.dateText, versionText);
  return kExitConfig;
}

}  // namespace telvo
