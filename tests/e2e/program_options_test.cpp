// The program's own options, on build/telvo as a user runs it: --help and --version need no
// environment and take no terminal, --quiet leaves only standard error's lines, an option that does
// not exist is a one-line usage error (64), options count wherever they stand, "--" ends the
// options, and every other word means what it always meant. Each case
// also checks that the sample host is left as it was, unless the run writes requests.
#include "run/program_options.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include "e2e/e2e_host.h"

namespace telvo::test {
namespace {

const std::string kUsageError = "telvo: no such option: --bogus (telvo --help lists the options)\n";

// The notice of a first word that is no day word: the run goes on to "Nothing done".
std::string NoDayWord(const std::string& word) {
  return "telvo: notice: " + word +
         " is no day word, so its day never comes; the day words are NOW, 1 to 31, SUN MON TUE "
         "WED THU FRI SAT\n";
}

struct OptionsCase {
  std::string name;
  std::vector<std::string> args;
  bool environment = true;  // OMBPATH, GTPATH and TELVO_DRIVE_C of the sample host
  int status = 0;
  std::string out = "";
  std::string err = "";
};

void PrintTo(const OptionsCase& c, std::ostream* os) { *os << c.name; }

// The files below dir that were added, removed or changed since before: their relative paths.
std::vector<std::string> ChangedFiles(const std::map<std::string, std::string>& before,
                                      const fs::path& dir) {
  std::vector<std::string> changed;
  auto after = Snapshot(dir);
  for (const auto& [name, bytes] : before) {
    const auto found = after.find(name);
    if (found == after.end() || found->second != bytes) changed.push_back(name);
    if (found != after.end()) after.erase(found);
  }
  for (const auto& [name, bytes] : after) changed.push_back(name);
  return changed;
}

std::vector<OptionsCase> Cases() {
  const std::string help = HelpText();
  // The GNU form: the first line as it always was (scripts and packaging read it), then the
  // copyright, the licence of LICENSE and the no-warranty line.
  const std::string version =
      "telvo 1.05\xC3\x9F\n"
      "Copyright (C) 1994-2026 Orrin Telvane\n"
      "License MIT (Expat): <https://spdx.org/licenses/MIT.html>.\n"
      "This is free software: you are free to change and redistribute it.\n"
      "There is NO WARRANTY, to the extent permitted by law.\n";
  const std::string notToday = "Today is MONDAY, Nothing done\n";  // the run's date is a Monday
  return {
      {.name = "Help", .args = {"--help"}, .environment = false, .out = help},
      {.name = "HelpEndsTheReading", .args = {"--help", "--bogus", "NOW"}, .out = help},
      {.name = "HelpAfterDryRun", .args = {"--dry-run", "--help", "NOW", "123/045"}, .out = help},
      {.name = "Version", .args = {"--version"}, .environment = false, .out = version},
      {.name = "VersionBeforeHelp", .args = {"--version", "--help"}, .out = version},
      {.name = "VersionAfterQuiet", .args = {"--quiet", "--version"}, .out = version},
      {.name = "HelpAfterQuiet", .args = {"--quiet", "--help"}, .out = help},
      {.name = "QuietNothingDone", .args = {"--quiet", "TUE"}},
      {.name = "QuietDryRunNothingDone", .args = {"--dry-run", "--quiet", "TUE"}},
      {.name = "QuietThenDoubleDash", .args = {"--quiet", "--", "TUE"}},
      {.name = "UnknownAfterQuiet",
       .args = {"--quiet", "--bogus", "NOW"},
       .status = 64,
       .err = kUsageError},
      {.name = "Unknown", .args = {"--bogus", "NOW", "123/045"}, .status = 64, .err = kUsageError},
      {.name = "UnknownWithoutEnvironment",
       .args = {"--bogus"},
       .environment = false,
       .status = 64,
       .err = kUsageError},
      {.name = "UnknownBeforeHelp",
       .args = {"--bogus", "--help"},
       .status = 64,
       .err = kUsageError},
      {.name = "UnknownAfterDryRun",
       .args = {"--dry-run", "--bogus", "NOW"},
       .status = 64,
       .err = kUsageError},
      {.name = "OptionsAreCaseSensitive",
       .args = {"--HELP"},
       .status = 64,
       .err = "telvo: no such option: --HELP (telvo --help lists the options)\n"},
      {.name = "NoValueForms",
       .args = {"--help=all"},
       .status = 64,
       .err = "telvo: no such option: --help=all (telvo --help lists the options)\n"},
      {.name = "ControlCharactersShownAsGlyphs",
       .args = {"--\x1b[2J"},
       .status = 64,
       .err = "telvo: no such option: --\xE2\x86\x90[2J (telvo --help lists the options)\n"},
      // After the options every word is the run's: a day word, a switch or an address.
      {.name = "DoubleDashMakesTheNextWordTheDayWord",
       .args = {"--", "--help"},
       .out = notToday,
       .err = NoDayWord("--HELP")},
      {.name = "OptionAfterTheDayWordIsAnOption", .args = {"TUE", "--help"}, .out = help},
      {.name = "SingleDashIsNoOption", .args = {"-h"}, .out = notToday, .err = NoDayWord("-H")},
      {.name = "EmptyFirstWordIsAWordAndTheOptionsGoOn", .args = {"", "--help"}, .out = help},
  };
}

class ProgramOptionsTest : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(ProgramOptionsTest, StatusOutputAndHostUnchanged) {
  const OptionsCase& c = GetParam();
  SampleHost host;
  EnvChanges env = host.Environment("2026-12-07 10:00:00");
  if (!c.environment) {
    for (const char* name : {"OMBPATH", "GTPATH", "TELVO_DRIVE_C"}) env[name] = std::nullopt;
  }
  const auto before = Snapshot(host.drive.path());

  const RunResult result = RunProgram(TELVO_BINARY, c.args, env, host.scratch.path());

  EXPECT_EQ(result.status, c.status) << result.err;
  EXPECT_EQ(result.out, c.out);
  EXPECT_EQ(result.err, c.err);
  EXPECT_EQ(ChangedFiles(before, host.drive.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Options, ProgramOptionsTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<OptionsCase>& param) {
                           return param.param.name;
                         });

// "--" changes nothing of a run: the files it writes are byte for byte those of the same run
// without it.
TEST(ProgramOptionsRun, DoubleDashThenARunWritesWhatTheRunWrites) {
  SampleHost plain;
  SampleHost dashed;
  const std::vector<std::string> words = {"NOW", "/T:TEXTS.LST", "123/045", "234/567"};
  std::vector<std::string> dashedWords = {"--"};
  dashedWords.insert(dashedWords.end(), words.begin(), words.end());
  // One text list line, so that the random pick cannot make the two runs differ.
  for (SampleHost* host : {&plain, &dashed}) {
    host->Write("TELVO/TEXTS.LST", "C:\\TELVO\\REQ1.TXT\r\n");
  }
  const auto before = Snapshot(plain.drive.path());

  const RunResult a = RunProgram(TELVO_BINARY, words, plain.Environment("2026-12-07 10:00:00"),
                                 plain.scratch.path());
  const RunResult b = RunProgram(TELVO_BINARY, dashedWords,
                                 dashed.Environment("2026-12-07 10:00:00"), dashed.scratch.path());

  EXPECT_EQ(a.status, 0) << a.err;
  EXPECT_EQ(b.status, 0) << b.err;
  EXPECT_EQ(b.out, a.out);
  EXPECT_EQ(b.err, a.err);
  EXPECT_FALSE(ChangedFiles(before, plain.drive.path()).empty());  // the run wrote its requests
  EXPECT_EQ(ChangedFiles(Snapshot(plain.drive.path()), dashed.drive.path()),
            std::vector<std::string>{});
}

// A dry run writes and creates nothing, not even the missing text list a real run creates.
TEST(ProgramOptionsRun, DryRunLeavesTheHostAsItWas) {
  SampleHost host;
  const auto before = Snapshot(host.drive.path());
  RunProgram(TELVO_BINARY, {"--dry-run", "NOW", "/T:NEW.LST", "123/045"},
             host.Environment("2026-12-07 10:00:00"), host.scratch.path());
  EXPECT_EQ(ChangedFiles(before, host.drive.path()), std::vector<std::string>{});
}

// --help on a terminal prints its text on the normal screen: no escape sequence, no screen.
TEST(ProgramOptionsRun, HelpOnATerminalIsPlainText) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string slave = ptsname(master);
  TempDir scratch;

  const RunResult result = RunProgram(TELVO_BINARY, {"--help"}, {}, scratch.path(), slave);

  const std::string shown = DrainTerminal(master);
  close(master);
  EXPECT_EQ(result.status, 0) << result.err;
  std::string expected;  // the terminal turns each line feed into CR LF
  for (char ch : HelpText()) expected += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  EXPECT_EQ(shown, expected);
}

// A help text or a dry run's account that cannot be written is an error, not a silent success.
TEST(ProgramOptionsRun, OutputOnAFullDiskIsAnOutputError) {
  SampleHost host;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--help"}, {"--dry-run", "NOW", "123/045"}}) {
    const auto before = Snapshot(host.drive.path());
    const RunResult result = RunProgram(TELVO_BINARY, args, host.Environment("2026-12-07 10:00:00"),
                                        host.scratch.path(), "/dev/full");
    EXPECT_EQ(result.status, 74) << args[0];
    EXPECT_EQ(result.err, "telvo: Disk full: standard output\n") << args[0];
    EXPECT_EQ(ChangedFiles(before, host.drive.path()), std::vector<std::string>{}) << args[0];
  }
}

// Two runs of the same words on two fresh copies of the sample host: the first as it always
// runs, the second with other options or another standard output.
struct TwinRuns {
  RunResult plain;
  RunResult other;
  bool sameFiles = false;  // the second run left the host's files exactly as the first did
};

TwinRuns RunTwice(const std::vector<std::string>& words, const std::vector<std::string>& options,
                  const std::string& otherStdout = "") {
  SampleHost first;
  SampleHost second;
  std::vector<std::string> otherArgs = options;
  otherArgs.insert(otherArgs.end(), words.begin(), words.end());
  TwinRuns runs;
  runs.plain = RunProgram(TELVO_BINARY, words, first.Environment("2026-12-07 10:00:00"),
                          first.scratch.path());
  runs.other = RunProgram(TELVO_BINARY, otherArgs, second.Environment("2026-12-07 10:00:00"),
                          second.scratch.path(), otherStdout);
  runs.sameFiles = ChangedFiles(Snapshot(first.drive.path()), second.drive.path()).empty();
  // Paths in the lines of standard error name the host: the second's are written as the first's.
  std::string& err = runs.other.err;
  for (std::size_t at = err.find(second.root()); at != std::string::npos;
       at = err.find(second.root(), at + first.root().size())) {
    err.replace(at, second.root().size(), first.root());
  }
  return runs;
}

// The words of runs that print lines on standard output: requests written, nothing to do today.
const std::vector<std::vector<std::string>> kPrintingRuns = {{"NOW", "123/045", "234/567"},
                                                             {"TUE"}};

// --quiet takes every line off standard output and changes nothing else: the same files, the
// same lines on standard error, the same status.
TEST(ProgramOptionsRun, QuietPrintsOnlyStandardError) {
  for (const auto& words : kPrintingRuns) {
    const TwinRuns runs = RunTwice(words, {"--quiet"});
    EXPECT_NE(runs.plain.out, "") << words[0];  // the plain run printed something to take away
    EXPECT_EQ(runs.other.out, "") << words[0];
    EXPECT_EQ(runs.other.err, runs.plain.err) << words[0];
    EXPECT_EQ(runs.other.status, runs.plain.status) << words[0];
    EXPECT_TRUE(runs.sameFiles) << words[0];
  }
}

// A standard output that cannot take the run's lines (a full disk under a log file) ends the run
// with 74 and one line more on standard error, after the run has done all it does: the requests
// are written as by the run whose lines were kept.
TEST(ProgramOptionsRun, LostStandardOutputEndsWith74) {
  for (const auto& words : kPrintingRuns) {
    const TwinRuns runs = RunTwice(words, {}, "/dev/full");
    EXPECT_EQ(runs.plain.status, 0) << words[0] << " " << runs.plain.err;
    EXPECT_EQ(runs.other.status, 74) << words[0] << " " << runs.other.err;
    EXPECT_EQ(runs.other.err, runs.plain.err + "telvo: Disk full: standard output\n") << words[0];
    EXPECT_TRUE(runs.sameFiles) << words[0];
  }
}

// A quiet run writes nothing to standard output, so a full disk under it loses nothing.
TEST(ProgramOptionsRun, QuietRunOnAFullDiskLosesNothing) {
  const TwinRuns runs = RunTwice({"NOW", "123/045"}, {"--quiet"}, "/dev/full");
  EXPECT_EQ(runs.other.status, 0) << runs.other.err;
  EXPECT_EQ(runs.other.err, "");
  EXPECT_TRUE(runs.sameFiles);
}

}  // namespace
}  // namespace telvo::test
