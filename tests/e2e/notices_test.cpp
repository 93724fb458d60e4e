// No word dropped in silence and advice that fits the mistake, on build/telvo and the sample host:
// a fixture for each notice (its whole standard error), for each mistake of GTMDIR.BBS (its
// status and lines, the dry run's the same), the dry run's status beside the real run's for the
// refusals of a message area the user cannot write (run as another user when the tests run as
// root, since root may write anywhere), and each notice once in a log that takes standard output
// and standard error together.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>

#include "e2e/e2e_host.h"

namespace telvo::test {
namespace {

// The time handed to host.Environment for each run. It is a Monday and fixed, so a run under
// faketime does not depend on the day the tests happen to run.
const std::string kMonday = "2026-12-07 10:00:00";
// The three UTF-8 bytes of U+FEFF. The program prints them as the visible text <U+FEFF>, so the
// expected texts spell that out while the files written by the setups hold these raw bytes.
const std::string kMark = "\xEF\xBB\xBF";
// Closes the notices that tell which lines schedule.bbs must hold. It has no line end of its own:
// each case adds "\n" after it, since standard error is compared whole.
const std::string kTail =
    " (capitals, no blanks, three digits each, as the node list's columns 1 to 7 spell the own "
    "address)";

// The case tables are built before a SampleHost exists, so they cannot know its path and hold
// {root} in its place. Each test fills it in once its own host is there; text is taken by value,
// so the case itself stays unchanged.
std::string Substituted(std::string text, const SampleHost& host) {
  // Each pass searches from the beginning again and the loop ends when no placeholder is left, so
  // the root must not itself contain "{root}", or it would never end.
  for (std::size_t at; (at = text.find("{root}")) != std::string::npos;) {
    text.replace(at, 6, host.root());
  }
  return text;
}

// The node list's line of address with the name columns given (41 to 61 and 62 to 80).
std::string NodeLine(const std::string& address, const std::string& board,
                     const std::string& sysop) {
  // An address of seven characters and 33 blanks fill columns 1 to 40, so the board starts in
  // column 41. An address of another length would shift the board.
  std::string line = address + std::string(33, ' ') + board;
  // Pads or cuts the line to 61 characters, so a board name keeps at most 21 (columns 41 to 61)
  // and the sysop starts in column 62. With an empty sysop the line ends there, which is how a
  // case gets blank name columns.
  line.resize(61, ' ');
  return line + sysop;
}

// The cases fill this with designated initializers, which must follow the order of declaration. A
// field that is left out takes its default: no setup, no request, no line looked for on standard
// output.
struct NoticeCase {
  std::string name;
  std::vector<std::string> args;
  // Changes the fresh sample host before the size of the control file is noted and the program
  // runs. When null, the sample is used as it comes.
  std::function<void(SampleHost&)> setup = nullptr;
  // Compared for equality, so a case also fails on a notice too many, on one that is missing or on
  // two in the wrong order.
  std::string err;           // the whole of standard error ({root}: the sample's drive C:)
  // Checked through the growth of MESSAGE.CTL, 128 bytes for each request.
  int requests = 0;          // the requests written
  // Given without its line end, which the test adds before it searches; empty means that standard
  // output is not looked at.
  std::string outLine = "";  // a line standard output must hold
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// NoticeCase. Without it a failure would show the bytes of the struct instead of the case's name.
void PrintTo(const NoticeCase& c, std::ostream* os) { *os << c.name; }

// The names become parts of test names, so they must be unique and made of letters and digits.
std::vector<NoticeCase> NoticeCases() {
  // This and the two helpers below return a setup that captures its content by value: the setup
  // runs long after NoticeCases has returned, when a reference to the argument would dangle.
  const auto schedule = [](std::vector<std::string> lines) {
    return [lines](SampleHost& host) { host.Write("GT/schedule.bbs", CrLfLines(lines)); };
  };
  // Takes raw bytes where its neighbours take lines, so that a case can write an empty file, a
  // bare "\n" between "\r\n" line ends, or a byte-order mark.
  const auto list = [](std::string bytes) {
    return [bytes](SampleHost& host) { host.Write("TELVO/B.LST", bytes); };
  };
  // The lines given become the node list of the case, so a case that wants a known sender must
  // supply the own address's line too.
  const auto nodeLines = [](std::vector<std::string> lines) {
    return [lines](SampleHost& host) { host.Write("GT/NODELIST.BBS", CrLfLines(lines)); };
  };
  // Keeps the sender known when a case replaces the node list to spoil only the target's line;
  // without it a second notice, about the own address, would appear.
  const std::string ownLine = NodeLine("123/001", "Quiet Harbour BBS", "Mara Quill");
  // A notice does not fail the run, so the test expects status 0 of all of these. Two examples of
  // how the texts come about: "NET = 123" does not begin with NET=, so the net stays empty and the
  // own address reads /001; the tab-separated line of 123/045 is 40 characters long, so nothing of
  // it reaches columns 62 to 80.
  return {
      // Words the run does not use.
      {.name = "EmptyListFile",
       .args = {"NOW", "/N:B.LST"},
       .setup = list(""),
       .err = "telvo: notice: list file {root}/TELVO/B.LST is empty, so no request is written; "
              "it names one target a line (123/045)\n"},
      {.name = "ListFileOfEmptyLines",
       .args = {"NOW", "/N:B.LST"},
       .setup = list("\r\n\n\r\n"),
       .err = "telvo: notice: list file {root}/TELVO/B.LST holds only empty lines, so no request "
              "is written; it names one target a line (123/045)\n"},
      {.name = "NoTargetAfterTheDayWord",
       .args = {"NOW"},
       .err = "telvo: notice: no target follows the day word, so no request is written; name "
              "addresses (NOW 123/045) or a list file (NOW /N:BOARDS.LST)\n"},
      {.name = "NoTargetAfterTheTextList",
       .args = {"NOW", "/T:TEXTS.LST"},
       .err = "telvo: notice: no target follows the day word, so no request is written; name "
              "addresses (NOW 123/045) or a list file (NOW /N:BOARDS.LST)\n"},
      {.name = "WordsAfterTheListFile",
       .args = {"NOW", "/N:B.LST", "700/099", "234/567"},
       .setup = list("123/045\r\n"),
       .err = "telvo: notice: 700/099 234/567 after /N:B.LST are not used: the targets are the "
              "lines of the list file B.LST\n",
       .requests = 1},
      {.name = "TextListAfterTheListFile",
       .args = {"NOW", "/N:B.LST", "/T:TEXTS.LST", "700/099"},
       .setup = list("123/045\r\n"),
       .err = "telvo: notice: /T:TEXTS.LST after /N:B.LST is not used, so the requests carry "
              "telvo.msg or the built-in text; a text list goes before the list file: "
              "/T:TEXTS.LST /N:B.LST\n"
              "telvo: notice: 700/099 after /N:B.LST is not used: the targets are the lines of "
              "the list file B.LST\n",
       .requests = 1},
      {.name = "WordAfterBothSwitches",
       .args = {"NOW", "/T:TEXTS.LST", "/N:B.LST", "/T:X.LST"},
       .setup = list("123/045\r\n"),
       .err = "telvo: notice: /T:X.LST after /N:B.LST is not used: the targets are the lines of "
              "the list file B.LST\n",
       .requests = 1},
      // Targets.
      {.name = "TargetSpelledRightButAbsent",
       .args = {"NOW", "700/099"},
       .err = "telvo: notice: target 700/099 is not in NODELIST.BBS, so the request goes to "
              "System Operator\n",
       .requests = 1},
      {.name = "TargetWithTooFewDigits",
       .args = {"NOW", "700/12"},
       .err = "telvo: notice: target 700/12 matches no line of NODELIST.BBS, so the request goes "
              "to System Operator; the node list spells it with three digits each side of the "
              "slash: 700/012\n",
       .requests = 1},
      {.name = "TargetThatIsNoAddress",
       .args = {"NOW", "HELLO"},
       .err = "telvo: notice: target HELLO matches no line of NODELIST.BBS, so the request goes "
              "to System Operator; it is no address: the node list spells one as net/node, three "
              "digits each side of the slash (as in 700/012)\n",
       .requests = 1},
      {.name = "ByteOrderMarkBeforeAListLine",
       .args = {"NOW", "/N:B.LST"},
       .setup = list(kMark + "123/045\r\n"),
       .err = "telvo: notice: target <U+FEFF>123/045 matches no line of NODELIST.BBS, so the "
              "request goes to System Operator; it begins with a byte-order mark (<U+FEFF>, saved "
              "by an editor that writes UTF-8 with one), and without it reads 123/045\n",
       .requests = 1,
       .outLine = "Sender Mara Quill, Receiver System Operator, Net/Node <U+FEFF>123/045: Writing "
                  "Msg #48 To System Operator"},
      {.name = "TargetLineWithBlankNameColumns",
       .args = {"NOW", "123/045"},
       .setup = nodeLines({ownLine, NodeLine("123/045", "Lighthouse Point", "")}),
       .err = "telvo: notice: the node-list line of target 123/045 is blank in columns 62 to 80, "
              "where the sysop's name is read, so the request goes to System Operator\n",
       .requests = 1},
      {.name = "TabSeparatedNodeList",
       .args = {"NOW", "123/045"},
       .setup = nodeLines({"123/001\tPort\tQuiet Harbour BBS\tMara Quill",
                           "123/045\tGull\tLighthouse Point\tBen Okafor"}),
       // The sample's sysop.bbs names the board (418 lines or more): only the sysop is missing.
       .err = "telvo: notice: the node-list line of own address 123/001 is blank in columns 62 to "
              "80, where the sysop's name is read, so the sender is left empty; its columns are "
              "separated by tabs, but the node list's columns are "
              "fixed, filled with blanks (1 to 7 the address, 41 to 61 the board, 62 to 80 the "
              "sysop)\n"
              "telvo: notice: the node-list line of target 123/045 is blank in columns 62 to 80, "
              "where the sysop's name is read, so the request goes to System Operator; its "
              "columns are separated by tabs, but the node list's columns are fixed, filled with "
              "blanks (1 to 7 the address, 41 to 61 the board, 62 to 80 the sysop)\n",
       .requests = 1,
       .outLine = "Sender , Receiver System Operator, Net/Node 123/045: Writing Msg #48 To System "
                  "Operator"},
      // The own address and the schedule.bbs lines it comes from.
      {.name = "OwnAddressSpelledRightButAbsent",
       .args = {"NOW", "123/045"},
       .setup = schedule({"NET=123", "NODE=009"}),
       .err = "telvo: notice: own address 123/009 (NET=123 and NODE=009 in schedule.bbs) is not "
              "in NODELIST.BBS, so the sender is left empty\n",
       .requests = 1},
      {.name = "OwnNodeWithTooFewDigits",
       .args = {"NOW", "123/045"},
       .setup = schedule({"NET=123", "NODE=1"}),
       .err = "telvo: notice: own address 123/1 (NET=123 and NODE=1 in schedule.bbs) matches no "
              "line of NODELIST.BBS, so the sender is left empty; its line 2 reads NODE=1, not "
              "NODE=001; schedule.bbs must hold the lines NET=123 and NODE=001" +
              kTail + "\n",
       .requests = 1},
      {.name = "ScheduleLinesInLowerCase",
       .args = {"NOW", "123/045"},
       .setup = schedule({"net=123", "node=001"}),
       .err = "telvo: notice: own address / (NET= and NODE= in schedule.bbs) matches no line of "
              "NODELIST.BBS, so the sender is left empty; schedule.bbs has no line "
              "that begins NET= (line 1, net=123, would be one written NET=123); schedule.bbs "
              "has no line that begins NODE= (line 2, node=001, would be one written NODE=001); "
              "schedule.bbs must hold the lines NET=123 and NODE=001" +
              kTail + "\n",
       .requests = 1},
      {.name = "ScheduleLinesWithBlanks",
       .args = {"NOW", "123/045"},
       .setup = schedule({"NET = 123", "NODE=001"}),
       .err = "telvo: notice: own address /001 (NET= and NODE= in schedule.bbs) matches no line "
              "of NODELIST.BBS, so the sender is left empty; schedule.bbs has no line that begins "
              "NET= (line 1, NET = 123, would be one written NET=123); schedule.bbs must hold the "
              "lines NET=123 and NODE=001" +
              kTail + "\n",
       .requests = 1},
      {.name = "ScheduleWithAByteOrderMark",
       .args = {"NOW", "123/045"},
       .setup = schedule({kMark + "NET=123", "NODE=001"}),
       .err = "telvo: notice: own address /001 (NET= and NODE= in schedule.bbs) matches no line "
              "of NODELIST.BBS, so the sender is left empty; schedule.bbs has no line that begins "
              "NET= (line 1, <U+FEFF>NET=123, would be one written NET=123, without its "
              "byte-order mark); schedule.bbs must hold the lines NET=123 and NODE=001" +
              kTail + "\n",
       .requests = 1},
      {.name = "ScheduleWithoutNodeLines",
       .args = {"NOW", "123/045"},
       .setup = schedule({"; no address here"}),
       .err = "telvo: notice: own address / (NET= and NODE= in schedule.bbs) matches no line of "
              "NODELIST.BBS, so the sender is left empty; schedule.bbs has no line that begins "
              "NET=; schedule.bbs has no line that begins NODE=; schedule.bbs must hold the lines "
              "NET=nnn and NODE=nnn" +
              kTail + "\n",
       .requests = 1},
  };
}

// Holds no state: each case builds its own SampleHost, so what one run writes cannot reach another
// case.
class Notices : public ::testing::TestWithParam<NoticeCase> {};

// Prepares a host, notes the control file, runs the program once and then checks the status, the
// whole of standard error, the number of requests and, where the case asks for it, one line of
// standard output.
TEST_P(Notices, EachSaysWhatIsWrongWithTheWord) {
  const NoticeCase& c = GetParam();
  // ASSERT ends the test here, so a machine without the library gets one clear message instead of
  // a row of failures that follow from it.
  ASSERT_FALSE(FaketimeLibrary().empty()) << "libfaketimeMT.so.1 not found";
  SampleHost host;
  // The check is needed because calling an empty std::function throws std::bad_function_call.
  if (c.setup) c.setup(host);
  // Read after the setup and before the run, so the difference measured below is the run's alone.
  const std::string control = ReadBytes(host.area() / "MESSAGE.CTL");

  const RunResult result =
      RunProgram(TELVO_BINARY, c.args, host.Environment(kMonday), host.scratch.path());

  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, Substituted(c.err, host));
  // With requests = 1 the file must be exactly 128 bytes longer, and with 0 it must keep its size.
  // This catches a request written although the notice says that none is.
  EXPECT_EQ(ReadBytes(host.area() / "MESSAGE.CTL").size(),
            control.size() + 128 * static_cast<std::size_t>(c.requests));
  // The added "\n" pins the end of the line, so a longer line that merely begins with the expected
  // words does not pass.
  if (!c.outLine.empty()) {
    EXPECT_NE(result.out.find(c.outLine + "\n"), std::string::npos) << result.out;
  }
  EXPECT_TRUE(PlainText(result.err)) << result.err;
}

// The last argument names each test after its case instead of by its index, as in
// Words/Notices.EachSaysWhatIsWrongWithTheWord/EmptyListFile.
INSTANTIATE_TEST_SUITE_P(Words, Notices, ::testing::ValuesIn(NoticeCases()),
                         [](const ::testing::TestParamInfo<NoticeCase>& param) {
                           return param.param.name;
                         });

// GTMDIR.BBS's mistakes: the error names the file and says what its line lacks, beside the form
// a line must have; 65 for a file that is there, 66 for one that is not. The dry run ends alike.
struct AreaListCase {
  std::string name;
  // Written as it stands, with no line ends added, so each case spells its own "\r\n".
  std::string bytes;  // GTMDIR.BBS
  // The second line of standard error without its "telvo: " and its line end, which the test puts
  // around it.
  std::string advice;
};

void PrintTo(const AreaListCase& c, std::ostream* os) { *os << c.name; }

// Added to the advice of the cases where no area is named or the directory has no end. The two
// cases of an empty directory spell a shorter ending of their own and must not use it.
const std::string kForm =
    "; an area's line reads 01~C:\\GT\\MSGS,Main area (its number, \"~\", its directory, a comma "
    "and a description)";

// Both lines of NoTilde lack the "~", and the advice speaks of the first. In EmptyDirectoryField
// the second line is a good one, yet the run must still fail: the first area is the one it uses,
// and it does not move on to the next.
std::vector<AreaListCase> AreaListCases() {
  return {
      {"Empty", "", "GTMDIR.BBS is empty" + kForm},
      {"BlankLinesOnly", "\r\n   \r\n", "GTMDIR.BBS holds only blank lines" + kForm},
      {"NoCommaAfterTheDirectory", "01~C:\\GT\\MAIN\r\n",
       "line 1 (01~C:\\GT\\MAIN) has no comma after its directory (a comma, or a blank, ends the "
       "directory)" +
           kForm},
      {"OneDigitNumber", "1~C:\\GT\\MAIN,Main\r\n",
       "line 1 (1~C:\\GT\\MAIN,Main) has its \"~\" after one character, but the area's number "
       "takes two (01, not 1)" +
           kForm},
      {"NoTilde", "01C:\\GT\\MAIN,Main\r\n02 C:\\GT\\LOCAL,Local\r\n",
       "line 1 (01C:\\GT\\MAIN,Main) has no \"~\" after its first two characters (the area's "
       "number, as in 01), and no other line names an area" +
           kForm},
      {"BlankFirst", "  01~C:\\GT\\MAIN,Main\r\n",
       "line 1 (  01~C:\\GT\\MAIN,Main) begins with a blank, so it names no area" + kForm},
      {"ByteOrderMark", kMark + "01~C:\\GT\\MAIN,Main\r\n",
       "line 1 (<U+FEFF>01~C:\\GT\\MAIN,Main) begins with a byte-order mark (<U+FEFF>, saved by an "
       "editor that writes UTF-8 with one), so its \"~\" is not after the area's number; save it "
       "without the mark" +
           kForm},
      {"BlanksAroundTheTilde", "01 ~ C:\\GT\\MAIN,Main\r\n",
       "line 1 (01 ~ C:\\GT\\MAIN,Main) names an empty directory (a comma or blank right after its "
       "\"~\"), and a message area is never the root directory; an area's line reads "
       "01~C:\\GT\\MSGS,Main area"},
      {"EmptyDirectoryField", "01~,x\r\n02~C:\\GT\\MAIN,Main\r\n",
       "line 1 (01~,x) names an empty directory (a comma or blank right after its \"~\"), and a "
       "message area is never the root directory; an area's line reads 01~C:\\GT\\MSGS,Main "
       "area"},
  };
}

// Its tests are registered under the prefix Lines/, so they do not share a suite with the plain
// TESTs of the same name further down, which have another fixture class.
class AreaListMistakes : public ::testing::TestWithParam<AreaListCase> {};

// One host serves all three runs, because none of them may change the drive; the real run must
// stop before it writes anything, as the dry run and the check do.
TEST_P(AreaListMistakes, NamedWithTheFormAndStatus65) {
  const AreaListCase& c = GetParam();
  ASSERT_FALSE(FaketimeLibrary().empty()) << "libfaketimeMT.so.1 not found";
  SampleHost host;
  host.Write("GT/GTMDIR.BBS", c.bytes);
  // Taken after the faulty GTMDIR.BBS is in place, so that file belongs to the state that must be
  // kept.
  const auto before = Snapshot(host.drive.path());
  // Two lines are expected: the error with the file's path, then the advice.
  const std::string err = "telvo: No message area found: " + host.root() + "/GT/GTMDIR.BBS\n" +
                          "telvo: " + c.advice + "\n";
  // The first element spells out its type so that the element type of the list can be deduced; the
  // two bare brace lists then convert to it. args[0] tells in a failure which run it was: NOW,
  // --dry-run or --check.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"NOW", "123/045"}, {"--dry-run", "NOW", "123/045"}, {"--check"}}) {
    const RunResult result =
        RunProgram(TELVO_BINARY, args, host.Environment(kMonday), host.scratch.path());
    EXPECT_EQ(result.status, 65) << args[0];
    EXPECT_EQ(result.err, err) << args[0];
  }
  // Compared once after the three runs, so a write by any one of them shows here.
  EXPECT_EQ(Snapshot(host.drive.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Lines, AreaListMistakes, ::testing::ValuesIn(AreaListCases()),
                         [](const ::testing::TestParamInfo<AreaListCase>& param) {
                           return param.param.name;
                         });

// The expected text is a single line: with no file there is no line to give advice on, unlike in
// the cases of status 65.
TEST(AreaListMistakes, MissingFileStays66) {
  SampleHost host;
  host.Remove("GT/GTMDIR.BBS");
  const RunResult result =
      RunProgram(TELVO_BINARY, {"NOW", "123/045"}, host.Environment(kMonday), host.scratch.path());
  EXPECT_EQ(result.status, 66);
  EXPECT_EQ(result.err, "telvo: File not found: " + host.root() + "/GT/GTMDIR.BBS\n");
}

// An area named after --check is checked even when the run's area, the first, names no directory.
TEST(AreaListMistakes, ANamedAreaIsCheckedPastAnEmptyFirstOne) {
  SampleHost host;
  // The same bytes as the case EmptyDirectoryField, where --check without a number ends with 65.
  // Here the number 2 selects the good second line, so the status must be 0.
  host.Write("GT/GTMDIR.BBS", "01~,x\r\n02~C:\\GT\\MAIN,Main\r\n");
  const RunResult result =
      RunProgram(TELVO_BINARY, {"--check", "2"}, host.Environment(kMonday), host.scratch.path());
  EXPECT_EQ(result.status, 0) << result.err;
  // The count of 47 agrees with the runs above, whose next message is Msg #48.
  EXPECT_NE(result.out.find("Message area 02 (" + host.root() + "/GT/MAIN): 47 records, whole"),
            std::string::npos)
      << result.out;
}

// The message area as a user who is not root may find it: the files and directories belong to
// that user, except what a case takes away. Tests run as root here, and root may write any
// directory, so the runs go as another user (nobody, through setpriv); a test run by another user
// runs as itself.
struct AccessCase {
  std::string name;
  std::function<void(SampleHost&)> takeAway;  // after the host was given to the user
  // Expected of the dry run and of the real run alike: 73 for each refusal, 0 where the area can
  // be written.
  int status;
  std::string err;  // {root}: the sample's drive C:
};

void PrintTo(const AccessCase& c, std::ostream* os) { *os << c.name; }

// Makes path belong to root again (when the tests run as root) and readable only, so that the
// user the runs go as may not write it.
void TakeAway(const fs::path& path, fs::perms mode) {
  // Only root may hand a file to another owner. When the tests run as an ordinary user the file
  // stays that user's, and the mode set below has to do the refusing alone.
  if (geteuid() == 0) {
    EXPECT_EQ(chown(path.c_str(), 0, 0), 0) << path;
  }
  // Replaces the whole mode, so each permission that is not named in mode is cleared. It throws if
  // the path does not exist, so a case must create its file first.
  fs::permissions(path, mode);
}

// Mode 0555. The execute bits stay so that the files inside can still be reached and only creating
// an entry in the directory is refused.
const fs::perms kReadOnlyDir = fs::perms::owner_read | fs::perms::owner_exec |
                               fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec;
const fs::perms kReadOnlyFile =
    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;

// Used when the directory itself refuses the journal; a journal that is there but cannot be opened
// gets the shorter text that names the file. The placeholder at the end is filled in by
// Substituted.
const std::string kJournalWords =
    "telvo: File access denied (TELVO creates its roll-back journal TELVO.JNL in the message "
    "area's directory while it enters a message, so the user it runs as must be able to write "
    "there): {root}/GT/MAIN\n";

std::vector<AccessCase> AccessCases() {
  return {
      {"AreaDirectoryNotWritable", [](SampleHost& host) { TakeAway(host.area(), kReadOnlyDir); },
       73, kJournalWords},
      {"JournalThereButNotWritable",
       [](SampleHost& host) {
         // Must come before TakeAway, which needs an existing file and leaves one that an ordinary
         // user could no longer write.
         WriteBytes(host.area() / "TELVO.JNL", std::string(64, '\0'));  // emptied
         TakeAway(host.area() / "TELVO.JNL", kReadOnlyFile);
       },
       73, "telvo: File access denied: {root}/GT/MAIN/TELVO.JNL\n"},
      // Not even readable: the dry run, which only reads it, ends as the run that opens it to
      // write does.
      {"JournalThereButNotReadable",
       [](SampleHost& host) {
         WriteBytes(host.area() / "TELVO.JNL", std::string(64, '\0'));
         // With no permission bits at all even reading fails. The real run is refused anyway when
         // it opens the file to write, so this case shows whether the dry run's reading is refused
         // with the same words.
         TakeAway(host.area() / "TELVO.JNL", fs::perms::none);
       },
       73, "telvo: File access denied: {root}/GT/MAIN/TELVO.JNL\n"},
      {"ControlFileNotWritable",
       [](SampleHost& host) { TakeAway(host.area() / "MESSAGE.CTL", kReadOnlyFile); }, 73,
       "telvo: File access denied: {root}/GT/MAIN/MESSAGE.CTL\n"},
      {"MessageFileNotWritable",
       [](SampleHost& host) { TakeAway(host.area() / "GTMSGS" / "00005.MES", kReadOnlyFile); }, 73,
       "telvo: File access denied: {root}/GT/MAIN/GTMSGS/00005.MES\n"},
      {"Writable", [](SampleHost&) {}, 0, ""},
  };
}

class DryRunAsAnotherUser : public ::testing::TestWithParam<AccessCase> {};

// Does the dry run and the real run on separate hosts and holds both against the same status and
// text, so the two cannot differ from each other without a failure.
TEST_P(DryRunAsAnotherUser, EndsAsTheRealRun) {
  const AccessCase& c = GetParam();
  // Marks the test as skipped rather than failed and leaves it before a host is built.
  if (!CanRunUnprivileged()) GTEST_SKIP() << "no setpriv to run as nobody";
  // Each call builds a new host, so the real run starts from the same state as the dry run did.
  const auto run = [&](bool dryRun) {
    SampleHost host;
    // Must come before takeAway: giving the host to the user afterwards could undo the ownership
    // that the case has just taken away.
    GiveTheHostAway(host);
    c.takeAway(host);
    std::vector<std::string> args;
    if (dryRun) args.push_back("--dry-run");
    args.insert(args.end(), {"NOW", "123/045"});
    // Taken after the permissions are set, so that only changes made by the run count.
    const auto before = Snapshot(host.drive.path());
    // NOW needs no date: the run goes without faketime.
    RunResult result =
        RunUnprivileged(TELVO_BINARY, args, host.Environment(kMonday), host.scratch.path());
    EXPECT_EQ(result.err, Substituted(c.err, host)) << (dryRun ? "dry run" : "real run");
    // The drive must change in one combination only, a real run that ends with status 0. A dry run
    // of the case Writable leaves it as it was, and so does a refused real run, which must not
    // leave a half-entered message behind.
    EXPECT_EQ(Snapshot(host.drive.path()) != before, !dryRun && c.status == 0);
    return result.status;
  };
  EXPECT_EQ(run(true), c.status);
  EXPECT_EQ(run(false), c.status);
}

INSTANTIATE_TEST_SUITE_P(Areas, DryRunAsAnotherUser, ::testing::ValuesIn(AccessCases()),
                         [](const ::testing::TestParamInfo<AccessCase>& param) {
                           return param.param.name;
                         });

// A list file of exactly 25 lines uses them all: nothing is said of lines not used, while a 26th
// line is named.
TEST(ListFileLines, TwentyFiveAreAllUsedAndATwentySixthIsNamed) {
  ASSERT_FALSE(FaketimeLibrary().empty()) << "libfaketimeMT.so.1 not found";
  for (const int lines : {25, 26}) {
    SampleHost host;
    std::vector<std::string> list(static_cast<std::size_t>(lines), "");
    list[0] = "123/045";
    list.back() = "234/567";
    host.Write("TELVO/FULL.LST", CrLfLines(list));
    const RunResult result = RunProgram(TELVO_BINARY, {"NOW", "/N:FULL.LST"},
                                        host.Environment(kMonday), host.scratch.path());
    EXPECT_EQ(result.status, 0) << result.err;
    // One comparison for both directions: the words "not used" must be there with 26 lines and
    // must be missing with 25.
    EXPECT_EQ(result.err.find("not used") != std::string::npos, lines == 26) << result.err;
    if (lines == 26) {
      EXPECT_NE(result.err.find("1 line after line 25 not used"), std::string::npos) << result.err;
    }
  }
}

// With standard output and standard error in one file (">>log 2>&1", the systemd journal), each
// notice stands once, after its request's line (the unused list lines once, at the end); with two
// files the plain output keeps its copy.
TEST(NoticesInOneLog, EachOnce) {
  ASSERT_FALSE(FaketimeLibrary().empty()) << "libfaketimeMT.so.1 not found";
  SampleHost host;
  host.Write("TELVO/LONG.LST",
             CrLfLines({"700/099", "123/045", "", "", "", "", "", "", "", "", "", "", "",
                        "",        "",        "", "", "", "", "", "", "", "", "", "", "234/567"}));
  const std::vector<std::string> args = {"NOW", "/N:LONG.LST", "345/077"};
  const std::string log = (host.scratch.path() / "telvo.log").string();
  // Starts the log as an empty file, so the comparison below sees this run's text and nothing
  // else.
  WriteBytes(log, "");

  // errToOut sends standard error into the log as well, which makes the two streams one file.
  const RunResult one = RunProgram(TELVO_BINARY, args, host.Environment(kMonday),
                                   host.scratch.path(), log, /*errToOut=*/true);

  EXPECT_EQ(one.status, 0);
  const std::string text = ReadBytes(log);
  const std::string root = host.root();
  // Equality with the whole log checks number and order at once: the unused word comes before the
  // first request, the notice about 700/099 right after its request's line, the unused list line
  // last. A second copy of any notice would fail here.
  EXPECT_EQ(text,
            "telvo: notice: 345/077 after /N:LONG.LST is not used: the targets are the lines of "
            "the list file LONG.LST\n"
            "Sender Mara Quill, Receiver System Operator, Net/Node 700/099: Writing Msg #48 To "
            "System Operator\n"
            "telvo: notice: target 700/099 is not in NODELIST.BBS, so the request goes to System "
            "Operator\n"
            "Sender Mara Quill, Receiver Ben Okafor, Net/Node 123/045: Writing Msg #49 To Ben "
            "Okafor\n"
            "telvo: 1 line after line 25 not used (a list file holds at most 25 targets): " +
                root + "/TELVO/LONG.LST\n");

  // A second host is needed because the first run has entered messages 48 and 49; the list is
  // copied so that both runs get the same input.
  SampleHost apart;
  apart.Write("TELVO/LONG.LST", ReadBytes(host.own() / "LONG.LST"));
  const RunResult two =
      RunProgram(TELVO_BINARY, args, apart.Environment(kMonday), apart.scratch.path());
  // With separate files standard output opens with the unused list line, whereas the shared log
  // names it at the end.
  EXPECT_TRUE(two.out.starts_with("1 line after line 25 of the list file not used\n")) << two.out;
  // The search text spans a line end, so it passes only if the notice directly follows a line that
  // ends in "System Operator", as the request's line does.
  EXPECT_NE(two.out.find("System Operator\ntelvo: notice: target 700/099"), std::string::npos)
      << two.out;
  // The same notice must be on standard error too: with two files each stream carries its own
  // copy, and only the shared log drops one.
  EXPECT_NE(two.err.find("telvo: notice: target 700/099"), std::string::npos) << two.err;
}

}  // namespace
}  // namespace telvo::test
