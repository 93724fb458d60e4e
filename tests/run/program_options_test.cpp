// The program's own options as parsed in-process: where the command tail starts, whether the run
// is a dry run or a check (and its areas), and the usage text.
#include "run/program_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace telvo::test {
namespace {

// Where the command tail starts and whether the run is a dry run.
TEST(ProgramOptionsText, FirstWordAndDryRun) {
  struct Case {
    std::vector<const char*> argv;
    int firstWord;
    bool dryRun;
  };
  for (const Case& c : {Case{{"telvo"}, 1, false}, Case{{"telvo", "NOW"}, 1, false},
                        Case{{"telvo", "--dry-run"}, 2, true},
                        Case{{"telvo", "--dry-run", "NOW", "--dry-run"}, 2, true},
                        Case{{"telvo", "--", "--dry-run"}, 2, false},
                        Case{{"telvo", "--dry-run", "--dry-run", "--", "--", "NOW"}, 4, true}}) {
    const ProgramOptions options =
        ParseProgramOptions(static_cast<int>(c.argv.size()), c.argv.data());
    EXPECT_EQ(options.end, OptionsEnd::kRun);
    EXPECT_EQ(options.firstWord, c.firstWord) << c.argv.size();
    EXPECT_EQ(options.dryRun, c.dryRun) << c.argv.size();
  }
}

// --quiet sets quiet wherever it stands among the options, and is a word of the run after them.
TEST(ProgramOptionsText, Quiet) {
  struct Case {
    std::vector<const char*> argv;
    bool quiet;
    bool dryRun;
    int firstWord;
  };
  for (const Case& c :
       {Case{{"telvo", "NOW"}, false, false, 1}, Case{{"telvo", "--quiet", "NOW"}, true, false, 2},
        Case{{"telvo", "--dry-run", "--quiet", "NOW"}, true, true, 3},
        Case{{"telvo", "--quiet", "--dry-run", "--", "NOW"}, true, true, 4},
        Case{{"telvo", "--", "--quiet"}, false, false, 2},
        Case{{"telvo", "NOW", "--quiet"}, false, false, 1}}) {
    const ProgramOptions options =
        ParseProgramOptions(static_cast<int>(c.argv.size()), c.argv.data());
    EXPECT_EQ(options.end, OptionsEnd::kRun);
    EXPECT_EQ(options.quiet, c.quiet) << c.argv.size();
    EXPECT_EQ(options.dryRun, c.dryRun) << c.argv.size();
    EXPECT_EQ(options.firstWord, c.firstWord) << c.argv.size();
  }
}

// --check makes the end kCheck once the options are read; the words after them are its areas.
TEST(ProgramOptionsText, CheckAndItsAreas) {
  struct Case {
    std::vector<const char*> argv;
    OptionsEnd end;
    std::vector<std::string> areas;
  };
  for (const Case& c : {
           Case{{"telvo", "--check"}, OptionsEnd::kCheck, {}},
           Case{{"telvo", "--check", "01", "C:\\GT\\MAIN"},
                OptionsEnd::kCheck,
                {"01", "C:\\GT\\MAIN"}},
           Case{{"telvo", "--dry-run", "--check", "--", "--odd"}, OptionsEnd::kCheck, {"--odd"}},
           Case{{"telvo", "--check", "01", "--help"}, OptionsEnd::kCheck, {"01", "--help"}},
           Case{{"telvo", "--check", "--help"}, OptionsEnd::kHelp, {}},
           Case{{"telvo", "--check", "--bogus", "01"}, OptionsEnd::kUsageError, {}},
           Case{{"telvo", "--", "--check"}, OptionsEnd::kRun, {}},
           Case{{"telvo", "NOW", "--check"}, OptionsEnd::kRun, {}},
       }) {
    const ProgramOptions options =
        ParseProgramOptions(static_cast<int>(c.argv.size()), c.argv.data());
    EXPECT_EQ(options.end, c.end) << c.argv.back();
    EXPECT_EQ(options.areas, c.areas) << c.argv.back();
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
