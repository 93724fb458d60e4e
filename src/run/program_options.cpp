// The program's own options: their reading, the usage text, the version line and the usage error.
#include "run/program_options.h"

#include <algorithm>
#include <string_view>

#include "platform/terminal/transcript.h"
#include "run/version.h"

namespace telvo {

namespace {

// The words of one argument as the command tail splits it: at blanks, so that an option inside an
// argument that holds several words ("NOW 123/045 --dry-run", as a wrapper passes a whole line) is
// read as an option too. An argument without a blank, an empty one included, is one word.
std::vector<std::string_view> WordsOf(std::string_view argument) {
  // An argument without a blank goes back whole, even an empty one: the loop below would give no
  // word for it, and the empty argument would be lost from the command tail.
  if (argument.find(' ') == std::string_view::npos) return {argument};
  std::vector<std::string_view> words;
  for (std::size_t at = 0; at < argument.size();) {
    // The last word has no blank after it, so find gives npos and min brings that down to the
    // argument's size. In "NOW  123/045", with two blanks, the second round has at and end both 4
    // and adds nothing, so a run of blanks makes no empty word. An argument of blanks alone gives
    // no words.
    const std::size_t end = std::min(argument.find(' ', at), argument.size());
    if (end > at) words.push_back(argument.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

}  // namespace

ProgramOptions ParseProgramOptions(int argc, const char* const* argv) {
  ProgramOptions options;
  // Only noted during the loop and judged after it, because --dry-run may stand on either side of
  // --check and a later --help still ends the reading.
  bool check = false;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    // The words are views into argv's own characters, so they stay valid here; words and unknown
    // are strings and take copies.
    for (const std::string_view word : WordsOf(argv[i])) {
      // optionsEnded is tested first and lasts across arguments, so after "--" even a second "--"
      // goes to words: "-- -- NOW" leaves "--" and "NOW".
      if (optionsEnded || !word.starts_with("--")) {
        options.words.emplace_back(word);
      } else if (word == "--") {
        optionsEnded = true;
      } else if (word == "--help" || word == "--version") {
        // The first word that ends the reading wins: "--help --bogus" prints the usage text, while
        // "--bogus --help" is a usage error.
        options.end = word == "--help" ? OptionsEnd::kHelp : OptionsEnd::kVersion;
        return options;
      } else if (word == "--check") {
        check = true;
      } else if (word == "--dry-run") {
        options.dryRun = true;
      } else if (word == "--quiet") {
        options.quiet = true;
      } else {
        // Options match whole and in lower case only, so "--Quiet" and "--dry-run=1" end here too.
        options.end = OptionsEnd::kUsageError;
        options.unknown = word;
        return options;
      }
    }
  }
  if (check && options.dryRun) {
    options.end = OptionsEnd::kUsageError;
    // unknown stays empty here, which is how UsageErrorLine knows to print conflict instead.
    options.conflict = "--check and --dry-run cannot go together: --check writes nothing by itself";
  } else if (check) {
    options.end = OptionsEnd::kCheck;
  }
  return options;
}

std::string HelpText() {
  // A raw string: line breaks and blanks are printed as they stand, starting right after the
  // opening parenthesis. The exit statuses and the limit of 15 words are typed in, not made from
  // constants, so a change to them elsewhere has to be repeated here.
  return R"(Usage: telvo [--dry-run] [--quiet] DAY [/T:TEXTLIST]
             [/N:LISTFILE | ADDRESS...]
       telvo --check [--quiet] [AREA...]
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
  telvo DAY /T:TEXTLIST /N:LISTFILE  both (/T: first; nothing after /N:)
An ADDRESS is net/node as the node list spells it (123/045). List files and
text lists lie in OMBPATH.

Options (anywhere on the line; after -- no word is an option):
  --dry-run  the whole run, every look-up and check, writing and creating
             nothing; prints each request that would be written
  --quiet    print only notices and errors (on standard error): no line of
             the run on standard output; on a terminal the screen still shows;
             with --check, only the findings
  --check    check the message base, writing nothing: every area GTMDIR.BBS
             names, or each AREA (its number, 1 or 01, or its directory);
             prints each disagreement with its file and offset; not with
             --dry-run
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
  64      an option that does not exist, or --check with --dry-run
  65      a damaged or full message base, or an input that cannot be taken
          as it is (GTMDIR.BBS naming no usable area, a line too long)
  66      an input file or directory missing, or there but not readable
  70      an internal failure
  73, 74  a file or directory that cannot be created or written (permission,
          disk full, I/O error)
  75      the message base stayed locked by another run
  78      OMBPATH or GTPATH missing
  128+N   ended by signal N (SIGINT, SIGTERM, SIGHUP)

The files read and written, and examples for cron and systemd: man telvo
)";
}

// The version number and ß in UTF-8; the copyright and licence of LICENSE and doc/copyright.
std::string VersionText() {
  // Starting from a std::string makes each + join text; the literals that follow one another
  // without a + are already a single literal.
  return std::string("telvo ") + kVersionTextUtf8 +
         "\n"
         "Copyright (C) 1994-2026 Orrin Telvane\n"
         "License MIT (Expat): <https://spdx.org/licenses/MIT.html>.\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}

std::string UsageErrorLine(const ProgramOptions& options) {
  // An unknown option is never empty, since it holds at least "--" and one more character, so an
  // empty one means a conflict. The option is the user's text and goes through PrintableReport;
  // conflict is the program's own wording and is printed as it is. Call this only for kUsageError,
  // as otherwise both texts are empty.
  const std::string what = options.unknown.empty()
                               ? options.conflict
                               : PrintableReport("no such option", options.unknown);
  return "telvo: " + what + " (telvo --help lists the options)";
}

}  // namespace telvo
