// Command lines on build/telvo as a user types them: the program's options before, between and
// after the other words, words after "--", words that begin with "--" but are no option, and
// options that cannot go together. Each row: the exit status, whether the sample host was
// written, and a line standard output or standard error must hold.
#include <gtest/gtest.h>

#include "e2e/e2e_host.h"

namespace telvo::test {
namespace {

struct LineCase {
  std::string name;
  std::vector<std::string> args;
  int status = 0;
  bool written = false;  // the run changed the sample host (requests written)
  std::string out = "";  // a line standard output holds, or "" (then it may hold anything)
  std::string err = "";  // the whole of standard error
  bool outEmpty = false;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

const std::string kWould =
    "Sender Mara Quill, Receiver Ben Okafor, Net/Node 123/045: Would write Msg #48 To Ben Okafor";
const std::string kWrites =
    "Sender Mara Quill, Receiver Ben Okafor, Net/Node 123/045: Writing Msg #48 To Ben Okafor";
const std::string kHelpFirst = "Usage: telvo [--dry-run] [--quiet] DAY [/T:TEXTLIST]";
const std::string kCheckWhole = "Checked 1 message area: whole";

std::string NoSuchOption(const std::string& word) {
  return "telvo: no such option: " + word + " (telvo --help lists the options)\n";
}

const std::string kCheckWithDryRun =
    "telvo: --check and --dry-run cannot go together: --check writes nothing by itself (telvo "
    "--help lists the options)\n";

std::vector<LineCase> Cases() {
  return {
      {.name = "PlainRun", .args = {"NOW", "123/045"}, .written = true, .out = kWrites},
      {.name = "DryRunFirst", .args = {"--dry-run", "NOW", "123/045"}, .out = kWould},
      {.name = "DryRunBetween", .args = {"NOW", "--dry-run", "123/045"}, .out = kWould},
      {.name = "DryRunLast", .args = {"NOW", "123/045", "--dry-run"}, .out = kWould},
      {.name = "DryRunAfterAListFile",
       .args = {"NOW", "/N:BOARDS.LST", "--dry-run"},
       .out = kWould,
       .err = "telvo: notice: target 456/999 is not in NODELIST.BBS, so the request goes to System "
              "Operator\n"},
      {.name = "DryRunBetweenTheSwitches",
       .args = {"NOW", "/T:TEXTS.LST", "--dry-run", "/N:BOARDS.LST"},
       .out = kWould,
       .err = "telvo: notice: target 456/999 is not in NODELIST.BBS, so the request goes to System "
              "Operator\n"},
      {.name = "QuietLast",
       .args = {"NOW", "123/045", "--quiet"},
       .written = true,
       .outEmpty = true},
      {.name = "QuietAndDryRunBetween",
       .args = {"NOW", "--quiet", "123/045", "--dry-run"},
       .out = kWould},
      // A whole line in one argument, as a wrapper passes "$*" quoted: its options are options.
      {.name = "DryRunInsideOneArgument", .args = {"NOW 123/045 --dry-run"}, .out = kWould},
      {.name = "UnknownInsideOneArgument",
       .args = {"NOW", "123/045 --bogus"},
       .status = 64,
       .err = NoSuchOption("--bogus"),
       .outEmpty = true},
      // After "--" a word that looks like an option is a word of the run: here an address.
      {.name = "DoubleDashThenAnOptionWord",
       .args = {"NOW", "123/045", "--", "--dry-run"},
       .written = true,
       .out = kWrites,
       .err = "telvo: notice: target --DRY-RUN matches no line of NODELIST.BBS, so the request "
              "goes to System Operator; it is no address: the node list spells one as net/node, "
              "three digits each side of the slash (as in 700/012)\n"},
      {.name = "DoubleDashBeforeTheDayWord",
       .args = {"--", "--quiet"},
       .out = "Today is MONDAY, Nothing done",
       .err = "telvo: notice: --QUIET is no day word, so its day never comes; the day words are "
              "NOW, 1 to 31, SUN MON TUE WED THU FRI SAT\n"},
      {.name = "UnknownLast",
       .args = {"NOW", "123/045", "--dry"},
       .status = 64,
       .err = NoSuchOption("--dry"),
       .outEmpty = true},
      {.name = "UnknownFirst",
       .args = {"--bogus", "NOW", "123/045"},
       .status = 64,
       .err = NoSuchOption("--bogus"),
       .outEmpty = true},
      {.name = "UnknownBetweenTargets",
       .args = {"NOW", "123/045", "--Dry-Run", "234/567"},
       .status = 64,
       .err = NoSuchOption("--Dry-Run"),
       .outEmpty = true},
      {.name = "UnknownAfterDryRun",
       .args = {"NOW", "--dry-run", "--check=01"},
       .status = 64,
       .err = NoSuchOption("--check=01"),
       .outEmpty = true},
      {.name = "HelpAfterTheWords", .args = {"TUE", "123/045", "--help"}, .out = kHelpFirst},
      {.name = "VersionAfterARun", .args = {"NOW", "123/045", "--version"}, .out = "telvo 1.05ß"},
      {.name = "CheckAfterItsArea", .args = {"01", "--check"}, .out = kCheckWhole},
      {.name = "CheckTakesOneForZeroOne", .args = {"--check", "1"}, .out = kCheckWhole},
      {.name = "CheckQuietPrintsOnlyFindings",
       .args = {"--check", "--quiet", "01"},
       .outEmpty = true},
      {.name = "CheckWithDryRun",
       .args = {"--check", "--dry-run"},
       .status = 64,
       .err = kCheckWithDryRun,
       .outEmpty = true},
      {.name = "DryRunThenCheckAfterAnArea",
       .args = {"--dry-run", "01", "--check"},
       .status = 64,
       .err = kCheckWithDryRun,
       .outEmpty = true},
      {.name = "CheckAnAreaAfterDoubleDash", .args = {"--check", "--", "01"}, .out = kCheckWhole},
  };
}

class OptionsAnywhere : public ::testing::TestWithParam<LineCase> {};

TEST_P(OptionsAnywhere, StatusWrittenAndLines) {
  const LineCase& c = GetParam();
  ASSERT_FALSE(FaketimeLibrary().empty()) << "libfaketimeMT.so.1 not found";
  SampleHost host;
  const auto before = Snapshot(host.drive.path());

  const RunResult result = RunProgram(TELVO_BINARY, c.args, host.Environment("2026-12-07 10:00:00"),
                                      host.scratch.path());

  EXPECT_EQ(result.status, c.status) << result.err;
  EXPECT_EQ(Snapshot(host.drive.path()) != before, c.written);
  EXPECT_EQ(result.err, c.err);
  if (!c.out.empty()) {
    EXPECT_NE(("\n" + result.out).find("\n" + c.out + "\n"), std::string::npos) << result.out;
  }
  if (c.outEmpty) {
    EXPECT_EQ(result.out, "");
  }
}

INSTANTIATE_TEST_SUITE_P(Lines, OptionsAnywhere, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<LineCase>& param) {
                           return param.param.name;
                         });

}  // namespace
}  // namespace telvo::test
