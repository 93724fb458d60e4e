// The command line parsed once: the words, the day word, the mode chosen by words 2 and 3 and the
// names after its switches, the targets as addresses, and the one reading of a list file.
#include "run/command_line_parse.h"

#include <gtest/gtest.h>

#include "run/run_fixture.h"

namespace telvo::test {
namespace {

// One pair of words and the choice it must give. The empty names have two meanings, a switch that
// was not given and a switch with nothing after its colon, so the mode has to tell them apart:
// "/T:" with "/N:" is still kTextAndList, with both names empty.
struct ModeCase {
  std::string word2, word3;
  RunMode mode;
  std::string textFile, listFile;
};

void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.word2 << " " << c.word3; }

class RunModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(RunModes, WordsTwoAndThreeChooseTheMode) {
  const ModeCase& c = GetParam();
  const ModeChoice choice = SelectRunMode(c.word2, c.word3);
  EXPECT_EQ(choice.mode, c.mode);
  EXPECT_EQ(choice.textFile, c.textFile);
  EXPECT_EQ(choice.listFile, c.listFile);
}

// Word 2 decides first and word 3 counts only after a "/T:" word. So "/N:B.LST" before "/T:A.LST"
// is a plain list run whose text name stays empty, and an address in word 2 makes a "/N:" in word
// 3 have no effect. The colon is part of the switch: "/TA.LST" is no switch.
INSTANTIATE_TEST_SUITE_P(
    Words, RunModes,
    ::testing::Values(ModeCase{"/T:A.LST", "/N:B.LST", RunMode::kTextAndList, "A.LST", "B.LST"},
                      ModeCase{"/N:B.LST", "/T:A.LST", RunMode::kList, "", "B.LST"},
                      ModeCase{"/N:B.LST", "", RunMode::kList, "", "B.LST"},
                      ModeCase{"/T:A.LST", "123/456", RunMode::kText, "A.LST", ""},
                      ModeCase{"/T:", "/N:", RunMode::kTextAndList, "", ""},
                      ModeCase{"123/456", "/N:B.LST", RunMode::kPlain, "", ""},
                      ModeCase{"/t:a.lst", "", RunMode::kPlain, "", ""},  // not upper-cased here
                      ModeCase{"/TA.LST", "", RunMode::kPlain, "", ""},
                      ModeCase{"", "", RunMode::kPlain, "", ""}));

struct ParseCase {
  std::string name;
  std::vector<std::string> words;  // the program's words that are not options
  std::string parsed;              // Summary of the command line
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

// The command line in one text: the day word, "now" when it is NOW, the mode, the text list and
// list file, the targets' words, and "+" and what follows the 15th word.
std::string Summary(const CommandLine& commandLine) {
  // Indexed by the value of RunMode, so the order here must stay that of the enum; a mode added or
  // moved there needs the same change here.
  const char* modes[] = {"text+list", "list", "text", "plain"};
  // The blank after the day word is written even when that word is empty, which is why the
  // NoWordAtAll case expects a text that starts with a blank.
  std::string text = commandLine.dayWord + (commandLine.now ? " now " : " ") +
                     modes[static_cast<int>(commandLine.choice.mode)] +
                     " T:" + commandLine.choice.textFile + " N:" + commandLine.choice.listFile +
                     " [";
  for (const TargetAddress& target : commandLine.targets) {
    // A text that still ends in '[' has no target yet, so the separating blank goes in front of
    // the second target and those after it.
    text += (text.back() == '[' ? "" : " ") + target.words;
  }
  text += "]";
  if (!commandLine.tailAfter15.empty()) text += " +" + commandLine.tailAfter15;
  return text;
}

class CommandLines : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CommandLines, ParsedOnce) {
  const ParseCase& c = GetParam();
  const CommandLine commandLine = ParseCommandLine(c.words);
  // The words vector has its full size however few words were given, and the day word stands at
  // index 1. The size is asserted, not just expected, because the next line reads that index.
  ASSERT_EQ(commandLine.words.size(), static_cast<std::size_t>(kCommandWords + 1));
  EXPECT_EQ(commandLine.words[1], commandLine.dayWord);
  EXPECT_EQ(Summary(commandLine), c.parsed);
  for (const TargetAddress& target : commandLine.targets) {
    EXPECT_EQ(target.key, target.words);  // a word holds no blank
  }
  EXPECT_FALSE(commandLine.listRead);  // the parse reads no file
}

// count addresses 100/1NN from 100/101 + from on, blank-separated.
std::string Addresses(int from, int count) {
  std::string addresses;
  for (int i = from; i < from + count; ++i) {
    // The node is 100 + i, so Addresses(1, 16) runs from 100/101 to 100/116, and the last two
    // digits tell which target it is.
    addresses += (addresses.empty() ? "" : " ") + ("100/" + std::to_string(100 + i));
  }
  return addresses;
}

// Fifteen words are kept, the day word among them. "NOW" and 16 addresses make 17 words: 14 become
// targets and 100/115 and 100/116 are the tail. A "/T:" word takes one more place, so 13 targets
// are left and 100/114 is the tail. In the list modes the words after the switches give no
// targets. The NUL case passes its length of 20, since a std::string made from the bare literal
// would end at the NUL itself.
INSTANTIATE_TEST_SUITE_P(
    Words, CommandLines,
    ::testing::Values(
        ParseCase{"Plain", {"NOW", "123/456", "234/567"}, "NOW now plain T: N: [123/456 234/567]"},
        ParseCase{"LowerCaseIsUpperCased",
                  {"now", "/t:a.lst", "123/456"},
                  "NOW now text T:A.LST N: [123/456]"},
        ParseCase{"OneArgumentWithBlanks", {"  mon   /N:B.LST  x "}, "MON list T: N:B.LST []"},
        ParseCase{"EmptyArgumentsAddBlanksOnly",
                  {"7", "", "123/456", "", "234/567"},
                  "7 plain T: N: [123/456 234/567]"},
        ParseCase{"TextAndList",
                  {"NOW", "/T:A.LST", "/N:B.LST", "123/456"},
                  "NOW now text+list T:A.LST N:B.LST []"},
        ParseCase{"TextAfterListIsNotAText",
                  {"NOW", "/N:B.LST", "/T:A.LST"},
                  "NOW now list T: N:B.LST []"},
        ParseCase{"NoWordAtAll", {}, " plain T: N: []"},
        ParseCase{"DayWordOnly", {"FRI"}, "FRI plain T: N: []"},
        ParseCase{
            "EndsAtACarriageReturn", {"NOW 123/456\r234/567"}, "NOW now plain T: N: [123/456]"},
        ParseCase{"EndsAtANul",
                  {std::string("NOW 123/456\0 234/567", 20)},
                  "NOW now plain T: N: [123/456]"},
        ParseCase{"FourteenTargetsAfterTheDayWord",
                  {"NOW " + Addresses(1, 16)},
                  "NOW now plain T: N: [" + Addresses(1, 14) + "] +100/115 100/116"},
        ParseCase{"ThirteenAfterATextList",
                  {"NOW", "/T:A.LST", Addresses(1, 14)},
                  "NOW now text T:A.LST N: [" + Addresses(1, 13) + "] +100/114"},
        ParseCase{"AMisspeltSwitchIsATarget",
                  {"NOW", "/X:A.LST", "123/456"},
                  "NOW now plain T: N: [/X:A.LST 123/456]"}));

class ListFileReading : public RunTest {
 public:
  // Parses the tail and then reads its list file from the test's own directory. The result is
  // returned so that a test can call ReadListFileLines on it again and see what a second reading
  // does.
  CommandLine Read(const std::string& tail) {
    CommandLine commandLine = ParseCommandLine({tail});
    ReadListFileLines(commandLine, own.str());
    return commandLine;
  }
  TempDir own;
};

TEST_F(ListFileReading, TheLinesBecomeTargetsUpperCasedWithTheirBlanks) {
  own.Write("B.LST", DosLines({" 123/045", "", "abc/def", "234/567  "}));
  const CommandLine commandLine = Read("NOW /N:B.LST");
  ASSERT_TRUE(commandLine.listRead);
  EXPECT_FALSE(commandLine.listError);
  // The empty line counts as a line read but gives no target: four lines, three targets.
  EXPECT_EQ(commandLine.list.lines, 4);
  ASSERT_EQ(commandLine.targets.size(), 3u);
  EXPECT_EQ(commandLine.targets[0].words, " 123/045");
  EXPECT_EQ(commandLine.targets[0].key, "123/045");
  // The leading blank stays in the words and takes one of the net's three places, so " 12" is read
  // and the net is 12, although the key is "123/045".
  EXPECT_EQ(commandLine.targets[0].net, 12);
  EXPECT_EQ(commandLine.targets[1].words, "ABC/DEF");
  EXPECT_EQ(commandLine.targets[2].words, "234/567  ");
  EXPECT_EQ(commandLine.targets[2].key, "234/567");
}

TEST_F(ListFileReading, ReadOnceAndAnErrorKeptForTheRun) {
  CommandLine commandLine = Read("NOW /T:A.LST /N:NOPE.LST");
  // Asserted because the next lines dereference the optional error.
  ASSERT_TRUE(commandLine.listError);
  EXPECT_EQ(commandLine.listError->words, "File not found");
  EXPECT_EQ(commandLine.listError->path, (own.path() / "NOPE.LST").string());
  EXPECT_FALSE(commandLine.listRead);
  // Created now, it is still not read: the run raises the error of its one reading.
  own.Write("NOPE.LST", DosLines({"123/045"}));
  // listRead is still false after the failure, so it cannot be what stops a second reading; the
  // kept error has to do that.
  ReadListFileLines(commandLine, own.str());
  EXPECT_FALSE(commandLine.listRead);
  EXPECT_TRUE(commandLine.targets.empty());

  own.Write("B.LST", DosLines({"123/045"}));
  commandLine = Read("NOW /N:B.LST");
  // The file now holds two other addresses. A second reading would show as two targets, or as a
  // first target other than 123/045.
  own.Write("B.LST", DosLines({"234/567", "345/077"}));
  ReadListFileLines(commandLine, own.str());
  ASSERT_EQ(commandLine.targets.size(), 1u);
  EXPECT_EQ(commandLine.targets[0].words, "123/045");
}

TEST_F(ListFileReading, NoListFileOutsideTheListModes) {
  // A decoy named like the start of the address. Were it taken for a list file, 999/999 would turn
  // up among the targets.
  own.Write("123", DosLines({"999/999"}));
  for (const std::string tail : {"NOW 123/045", "NOW /T:B.LST 123/045"}) {
    const CommandLine commandLine = Read(tail);
    EXPECT_FALSE(commandLine.listRead) << tail;
    EXPECT_FALSE(commandLine.listError) << tail;
    ASSERT_EQ(commandLine.targets.size(), 1u) << tail;
    EXPECT_EQ(commandLine.targets[0].words, "123/045") << tail;
  }
}

}  // namespace
}  // namespace telvo::test
