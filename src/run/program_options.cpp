// The program's own options: their reading, the usage text, the version line and the usage error.
#include "run/program_options.h"

#include <string_view>

#include "platform/terminal/transcript.h"
#include "run/version.h"

namespace telvo {

ProgramOptions ParseProgramOptions(int argc, const char* const* argv) {
  ProgramOptions options;
  bool check = false;
  // Stands when every argument is an option: telvo --dry-run has argc 2 and leaves firstWord at 2,
  // so the command tail is empty.
  options.firstWord = argc;
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    // One dash does not make an option: -x ends the reading here and goes on to the command tail.
    if (!word.starts_with("--")) {
      options.firstWord = i;
      break;
    }
    // Skipping it lets later words that look like options count as plain words: in telvo -- --help
    // the first word is argv[2]. With nothing behind it, firstWord equals argc.
    if (word == "--") {
      options.firstWord = i + 1;
      break;
    }
    // The return leaves the rest unread, so --help --bogus prints the help, while --bogus --help
    // is a usage error.
    if (word == "--help" || word == "--version") {
      options.end = word == "--help" ? OptionsEnd::kHelp : OptionsEnd::kVersion;
      options.firstWord = i;
      return options;
    }
    // Only noted, as the areas are not known until the reading stops; a later --help or unknown
    // option returns before the note is used.
    if (word == "--check") {
      check = true;
    } else if (word == "--dry-run") {
      options.dryRun = true;
    } else if (word == "--quiet") {
      options.quiet = true;
    } else {
      // Names are compared whole and by case, so --Help and --dry-run=1 end here too.
      options.end = OptionsEnd::kUsageError;
      options.unknown = word;
      options.firstWord = i;
      return options;
    }
  }
  if (check) {
    options.end = OptionsEnd::kCheck;
    // firstWord is final now and at most argc, so the range is valid but may be empty: --check 01
    // 02 gives two areas, --check alone none.
    options.areas.assign(argv + options.firstWord, argv + argc);
  }
  return options;
}

// The option names and exit statuses are written out by hand, so a change to ParseProgramOptions
// or to a status needs one here as well.
std::string HelpText() {
  return R"(Usage: telvo [--dry-run] [--quiet] [--] DAY [/T:TEXTLIST]
             [/N:LISTFILE | ADDRESS...]
       telvo --check [--] [AREA...]
       telvo --help | --version

Sends GL requests: on the day DAY names, enters one request per target board
into the host BBS package's message base (MESSAGE.CTL and GTMSGS/NNNNN.MES).
Words after the options are upper-cased; at most 15 count.

Day words:
  NOW                          write the requests now
  1 to 31                      only on that day of the month (7, not 07)
  SUN MON TUE WED THU FRI SAT  only on that weekday
On another day telvo says so, writes nothing and ends with status 0.

Modes:
  telvo DAY ADDRESS...               telvo.msg (or a built-in greeting) to each
  telvo DAY /T:TEXTLIST ADDRESS...   the file a random line of TEXTLIST names
  telvo DAY /N:LISTFILE              to each board the lines of LISTFILE name
  telvo DAY /T:TEXTLIST /N:LISTFILE  both
An ADDRESS is net/node as the node list spells it (123/045). List files and
text lists lie in OMBPATH.

Options (before DAY):
  --dry-run  the whole run, every look-up and check, writing and creating
             nothing; prints each request that would be written
  --quiet    print only notices and errors (on standard error): no line of
             the run on standard output; on a terminal the screen still shows
  --check    check the message base, writing nothing: every area GTMDIR.BBS
             names, or each AREA (its number as GTMDIR.BBS writes it, 01, or
             its directory); prints each disagreement with its file and offset
  --help     print this text and end
  --version  print the version and end
  --         end of the options

Environment:
  OMBPATH        telvo's own directory: telvo.msg, list files, text lists
  GTPATH         the host's directory: schedule.bbs, sysop.bbs, NODELIST.BBS,
                 GTMDIR.BBS
  TELVO_DRIVE_C  the directory DOS drive C: stands for (one per drive letter)

Exit status:
  0       requests written, nothing to do today, or a whole base (--check)
  64      an option that does not exist
  65      a damaged or full message base
  66      an input file or directory missing
  70      an internal failure
  73, 74  a file that cannot be created or written
  75      the message base stayed locked by another run
  78      OMBPATH or GTPATH missing
  128+N   ended by signal N (SIGINT, SIGTERM, SIGHUP)

The files read and written, and examples for cron and systemd: man telvo
)";
}

// The version number and ß in UTF-8; the copyright and licence of LICENSE and doc/copyright.
std::string VersionText() {
  // UTF-8, because this goes to standard output; StartUp puts the code page 437 form into
  // run.versionText for the screens.
  return std::string("telvo ") + kVersionTextUtf8 +
         "\n"
         "Copyright (C) 1994-2026 Orrin Telvane\n"
         "License MIT (Expat): <https://spdx.org/licenses/MIT.html>.\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}

std::string UsageErrorLine(const std::string& option) {
  // The hint is added outside PrintableReport, so the shortening of a very long option cannot cut
  // it.
  return "telvo: " + PrintableReport("no such option", option) +
         " (telvo --help lists the options)";
}

}  // namespace telvo
