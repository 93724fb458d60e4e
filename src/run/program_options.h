// The program's own options, which begin with "--" (no day word, switch or address does) and are
// read wherever they stand, as GNU tools read them: --help, --version, --dry-run, --quiet,
// --check, and "--" alone, after which no word is an option. They never change what a day word,
// switch or address means.
#pragma once

#include <string>
#include <vector>

namespace telvo {

// What the options ask the program to do.
enum class OptionsEnd {
  kRun,         // go on with the run (a dry run when dryRun is set)
  kHelp,        // print the usage text and end with 0
  kVersion,     // print the version line and end with 0
  kUsageError,  // an option that does not exist, or two that cannot go together: one line on
                // standard error (UsageErrorLine), end with 64
  kCheck,       // check the message base (the areas named, or all), writing nothing
};

// The result of reading the options.
struct ProgramOptions {
  OptionsEnd end = OptionsEnd::kRun;
  bool dryRun = false;  // --dry-run: the whole run, with nothing written or created
  bool quiet = false;   // --quiet: no plain lines of the run on standard output, only the
                        // notices and errors on standard error (a screen still shows); with
                        // --check, only the findings
  std::vector<std::string> words;  // the other words, in order: the command tail (day word
                                   // first), or for kCheck the areas to check
  std::string unknown;             // for kUsageError: the option that does not exist, or empty
  std::string conflict;  // for kUsageError without unknown: why two options cannot go together
};

// Reads every word of every argument in order (an argument that holds blanks is split at them, as
// the command tail is). A word that is an option is that option wherever it stands,
// until "--", which is skipped and makes every word after it one of words. --help or --version
// ends the reading with that action; any other word that begins with "--" ends it with
// kUsageError naming it; --dry-run sets dryRun, --quiet sets quiet, --check makes the end kCheck
// once the reading is over (kUsageError with --dry-run). Every other word (a day word, a switch,
// an address, an area, an empty argument, "-h") goes to words.
ProgramOptions ParseProgramOptions(int argc, const char* const* argv);

// The usage text of --help, in UTF-8 and ending with a line feed: synopsis, day words, modes,
// options, environment, exit statuses and a pointer to the manual page.
std::string HelpText();

// The text of --version in UTF-8, the GNU way: the line "telvo 1.05ß" (made from the build's
// version), then the copyright line, the licence (MIT, Expat) and the no-warranty line, each
// ending with a line feed.
std::string VersionText();

// The one line of standard error for a usage error, without a line feed: an option that does not
// exist (shown as a report shows a path: control characters as glyphs, a very long one shortened
// in the middle), or the options that cannot go together.
std::string UsageErrorLine(const ProgramOptions& options);

}  // namespace telvo
