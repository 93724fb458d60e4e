// The program's own options, which come before the day word and begin with "--" (no day word
// does): --help, --version, --dry-run, --quiet, --check, and "--" alone to end them. They never
// change what a day word, switch or address means.
#pragma once

#include <string>
#include <vector>

namespace telvo {

// What the options ask the program to do.
enum class OptionsEnd {
  kRun,         // go on with the run (a dry run when dryRun is set)
  kHelp,        // print the usage text and end with 0
  kVersion,     // print the version line and end with 0
  kUsageError,  // an option that does not exist: one line on standard error, end with 64
  kCheck,       // check the message base (the areas named, or all), writing nothing
};

// The result of reading the options.
struct ProgramOptions {
  OptionsEnd end = OptionsEnd::kRun;
  bool dryRun = false;  // --dry-run: the whole run, with nothing written or created
  bool quiet = false;   // --quiet: no plain lines of the run on standard output, only the
                        // notices and errors on standard error (a screen still shows)
  int firstWord = 1;    // index in argv of the first word of the command tail (the day word)
  std::string unknown;  // the option that does not exist, for kUsageError
  std::vector<std::string> areas;  // for kCheck: the words after the options, the areas to check
};

// Reads argv[1], argv[2], ... while they begin with "--", in order: --help or --version ends the
// reading with that action, an option that does not exist ends it with kUsageError, "--" ends it
// and is skipped, --dry-run sets dryRun, --quiet sets quiet, --check makes the end kCheck once the
// reading is over. The first argument that does not begin with "--" (the day word, or an empty
// argument) ends it and is the first word of the command tail; with --check, it and every word
// after it are areas.
ProgramOptions ParseProgramOptions(int argc, const char* const* argv);

// The usage text of --help, in UTF-8 and ending with a line feed: synopsis, day words, modes,
// options, environment, exit statuses and a pointer to the manual page.
std::string HelpText();

// The text of --version in UTF-8, the GNU way: the line "telvo 1.05ß" (made from the build's
// version), then the copyright line, the licence (MIT, Expat) and the no-warranty line, each
// ending with a line feed.
std::string VersionText();

// The one line of standard error for an option that does not exist, without a line feed; the
// option is shown as a report shows a path (control characters as glyphs, a very long one
// shortened in the middle).
std::string UsageErrorLine(const std::string& option);

}  // namespace telvo
