// The program's own options as parsed in-process: where the command tail starts, whether the run
// is a dry run or a check (and its areas), and the usage text.
#include "run/program_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace telvo::test {
namespace {

// Options are read wherever they stand, as GNU tools read them; after "--" every word is one of
// the run's (or of --check's areas), and so is every word that is not an option.
TEST(ProgramOptionsText, OptionsAnywhereAndTheWordsLeft) {
  struct Case {
    std::vector<const char*> argv;
    OptionsEnd end;
    bool dryRun;
    bool quiet;
    std::vector<std::string> words;
  };
  const OptionsEnd run = OptionsEnd::kRun;
  const OptionsEnd check = OptionsEnd::kCheck;
  for (const Case& c : {
           Case{{"telvo"}, run, false, false, {}},
           Case{{"telvo", "NOW"}, run, false, false, {"NOW"}},
           Case{{"telvo", "--dry-run"}, run, true, false, {}},
           Case{{"telvo", "--dry-run", "NOW", "--dry-run"}, run, true, false, {"NOW"}},
           Case{{"telvo", "NOW", "--dry-run", "700/002"}, run, true, false, {"NOW", "700/002"}},
           Case{{"telvo", "NOW", "/N:B.LST", "--quiet"}, run, false, true, {"NOW", "/N:B.LST"}},
           Case{{"telvo", "--", "--dry-run"}, run, false, false, {"--dry-run"}},
           Case{{"telvo", "NOW", "--", "--quiet", "--"},
                run,
                false,
                false,
                {"NOW", "--quiet", "--"}},
           Case{{"telvo", "--quiet", "--dry-run", "--", "NOW"}, run, true, true, {"NOW"}},
           Case{{"telvo", "", "-h", "NOW"}, run, false, false, {"", "-h", "NOW"}},
           Case{{"telvo", "--check"}, check, false, false, {}},
           Case{{"telvo", "01", "--check", "C:\\GT"}, check, false, false, {"01", "C:\\GT"}},
           Case{{"telvo", "--check", "--quiet", "1"}, check, false, true, {"1"}},
           Case{{"telvo", "--check", "--", "--odd"}, check, false, false, {"--odd"}},
           Case{{"telvo", "--", "--check"}, run, false, false, {"--check"}},
           // An argument of several words, as a wrapper passes a whole line: its words are read
           // as the command tail splits them, options among them.
           Case{{"telvo", "NOW 123/045 --dry-run"}, run, true, false, {"NOW", "123/045"}},
           Case{{"telvo", "NOW  --check "}, check, false, false, {"NOW"}},
           Case{{"telvo", "NOW -- --quiet"}, run, false, false, {"NOW", "--quiet"}},
       }) {
    const ProgramOptions options =
        ParseProgramOptions(static_cast<int>(c.argv.size()), c.argv.data());
    EXPECT_EQ(options.end, c.end) << c.argv.size() << " " << c.argv.back();
    EXPECT_EQ(options.dryRun, c.dryRun) << c.argv.size() << " " << c.argv.back();
    EXPECT_EQ(options.quiet, c.quiet) << c.argv.size() << " " << c.argv.back();
    EXPECT_EQ(options.words, c.words) << c.argv.size() << " " << c.argv.back();
  }
}

// The first of --help, --version and a word that is no option ends the reading, wherever it
// stands; --check and --dry-run together are a usage error that names both.
TEST(ProgramOptionsText, EndsAndUsageErrors) {
  struct Case {
    std::vector<const char*> argv;
    OptionsEnd end;
    std::string line;  // UsageErrorLine, for kUsageError
  };
  const std::string lists = " (telvo --help lists the options)";
  for (const Case& c : {
           Case{{"telvo", "NOW", "--help"}, OptionsEnd::kHelp, ""},
           Case{{"telvo", "--check", "01", "--help"}, OptionsEnd::kHelp, ""},
           Case{{"telvo", "TUE", "--version", "--bogus"}, OptionsEnd::kVersion, ""},
           Case{{"telvo", "NOW", "123/045", "--bogus"},
                OptionsEnd::kUsageError,
                "telvo: no such option: --bogus" + lists},
           Case{{"telvo", "--check", "--bogus", "--help"},
                OptionsEnd::kUsageError,
                "telvo: no such option: --bogus" + lists},
           Case{{"telvo", "--check", "--dry-run"},
                OptionsEnd::kUsageError,
                "telvo: --check and --dry-run cannot go together: --check writes nothing by "
                "itself" +
                    lists},
           Case{{"telvo", "--dry-run", "01", "--check"},
                OptionsEnd::kUsageError,
                "telvo: --check and --dry-run cannot go together: --check writes nothing by "
                "itself" +
                    lists},
           Case{{"telvo", "--", "--help"}, OptionsEnd::kRun, ""},
           Case{{"telvo", "NOW", "123/045 --bogus"},
                OptionsEnd::kUsageError,
                "telvo: no such option: --bogus" + lists},
       }) {
    const ProgramOptions options =
        ParseProgramOptions(static_cast<int>(c.argv.size()), c.argv.data());
    EXPECT_EQ(options.end, c.end) << c.argv.back();
    if (c.end == OptionsEnd::kUsageError) {
      EXPECT_EQ(UsageErrorLine(options), c.line);
    }
  }
}

// The usage text: every line fits 80 columns, and it names every day word, mode, option and
// variable.
TEST(ProgramOptionsText, HelpNamesEverythingWithin80Columns) {
  const std::string help = HelpText();
  ASSERT_TRUE(help.ends_with("\n"));
  std::size_t start = 0;
  for (std::size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1) {
    EXPECT_LE(end - start, 80u) << help.substr(start, end - start);
  }
  for (const char* word :
       {"NOW", "1 to 31", "SUN MON TUE WED THU FRI SAT", "/T:TEXTLIST", "/N:LISTFILE", "ADDRESS...",
        "--dry-run", "--quiet", "--check", "AREA...", "--help", "--version", "OMBPATH", "GTPATH",
        "TELVO_DRIVE_C", "man telvo"}) {
    EXPECT_NE(help.find(word), std::string::npos) << word;
  }
}

}  // namespace
}  // namespace telvo::test
