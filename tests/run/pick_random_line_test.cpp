// The random pick from a text list: uniform over the lines kept, within the first 1000, created
// empty when missing, and fixed by a seed in tests.
#include "run/pick_random_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "platform/process/run_error.h"
#include "run/run_fixture.h"
#include "support/raised_by.h"

namespace telvo::test {
namespace {

class PickTest : public RunTest {
 public:
  void SetUp() override {
    RunTest::SetUp();
    ownDir = own.str();
    // Makes the pick use the seed set in randomPickSettings and not the clock, so a result can be
    // repeated.
    randomPickSettings.fixed = true;
  }
  // Picks as the real run does; the false is the dry-run flag.
  std::string Pick(std::uint64_t seed, const std::string& list) {
    randomPickSettings.seed = seed;
    return PickRandomLine(ownDir, list, false, checked);
  }
  TempDir own;
  std::string ownDir;
  CheckedTextList checked;
};

TEST_F(PickTest, LineNumberIsUniformOverOneToN) {
  // A list without lines still gives 1 and not 0, so the number stays a count from 1.
  EXPECT_EQ(PickLineNumber(1, 0), 1);
  std::map<long, int> seen;
  for (std::uint64_t seed = 0; seed < 6000; ++seed) {
    const long k = PickLineNumber(seed, 3);
    ASSERT_GE(k, 1);
    ASSERT_LE(k, 3);
    ++seen[k];
  }
  // 6000 seeds over three lines make about 2000 each, and the bounds allow a tenth either way. The
  // seeds are fixed, so the counts are the same on each run.
  for (long k = 1; k <= 3; ++k) {
    EXPECT_GT(seen[k], 1800) << k;
    EXPECT_LT(seen[k], 2200) << k;
  }
}

TEST_F(PickTest, TheSameSeedGivesTheSameLine) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 50; ++i) lines.push_back("C:\\TEXTS\\T" + std::to_string(i) + ".TXT");
  own.Write("TEXTS.LST", DosLines(lines));
  std::map<std::string, int> seen;
  for (std::uint64_t seed = 0; seed < 200; ++seed) {
    const std::string first = Pick(seed, "TEXTS.LST");
    EXPECT_EQ(Pick(seed, "TEXTS.LST"), first);
    // Line numbers start at 1 and the vector at 0, hence the - 1.
    EXPECT_EQ(first, lines[static_cast<std::size_t>(PickLineNumber(seed, 50) - 1)]);
    ++seen[first];
  }
  // 200 even picks from 50 lines should reach about 49 of them.
  EXPECT_GT(seen.size(), 40u);  // different seeds reach most lines
}

TEST_F(PickTest, OneLineListGivesItToEveryPick) {
  own.Write("ONE.LST", "C:\\TELVO\\REQ1.TXT");  // no line end after the last line
  for (std::uint64_t seed = 0; seed < 20; ++seed)
    EXPECT_EQ(Pick(seed, "ONE.LST"), "C:\\TELVO\\REQ1.TXT");
}

TEST_F(PickTest, PickStaysWithinTheFirst1000Lines) {
  std::string text;
  // Each line carries its own number, so the picked text tells which line it was.
  for (int i = 1; i <= 1500; ++i) text += "L" + std::to_string(i) + "\r\n";
  own.Write("BIG.LST", text);
  int highest = 0;
  for (std::uint64_t seed = 0; seed < 3000; ++seed) {
    const std::string line = Pick(seed, "BIG.LST");
    ASSERT_EQ(line[0], 'L');
    highest = std::max(highest, std::stoi(line.substr(1)));
  }
  EXPECT_LE(highest, 1000);
  // The lower bound shows that the limit is not below 1000 either: 3000 picks would hardly miss
  // all of the last eleven lines.
  EXPECT_GE(highest, 990);
}

TEST_F(PickTest, MissingListIsCreatedEmptyAndGivesTheEmptyName) {
  EXPECT_EQ(Pick(7, "NEW.LST"), "");
  EXPECT_TRUE(std::filesystem::exists(own.path() / "NEW.LST"));
  EXPECT_EQ(std::filesystem::file_size(own.path() / "NEW.LST"), 0u);
  // A list that exists must not be created anew, so its bytes are compared, the closing Ctrl-Z
  // included.
  own.Write("KEEP.LST", "A\r\nB\r\n\x1A");
  EXPECT_NE(Pick(7, "KEEP.LST"), "");
  EXPECT_EQ(ReadBytes(own.path() / "KEEP.LST"), "A\r\nB\r\n\x1A");  // left as it was
}

TEST_F(PickTest, LowerCaseFileOnDiskIsFoundForTheUpperCaseName) {
  own.Write("texts.lst", "ONLY\r\n");
  EXPECT_EQ(Pick(3, "TEXTS.LST"), "ONLY");
  // A lookup that missed the lower-case file would have created an empty TEXTS.LST beside it.
  EXPECT_FALSE(std::filesystem::exists(own.path() / "TEXTS.LST"));
}

TEST_F(PickTest, MissingOwnDirectoryStopsWithPathNotFound) {
  // Only a missing list is created; its missing directory is an error.
  ownDir = own.str() + "/nowhere";
  const RunError error = RaisedBy([&] { Pick(1, "A.LST"); }, "no error");
  EXPECT_EQ(error.words, "Path not found");
  EXPECT_EQ(error.status, 66);
}

// The dry run picks from the lines its check kept: the line the real run reads for the same seed,
// and from a list written anew, its new lines (a missing file among them is the pick).
TEST_F(PickTest, ADryRunPicksAsTheRealRunAndSeesTheListWrittenAnew) {
  const auto names = [&](const std::string& prefix, int count) {
    std::vector<std::string> lines;
    for (int i = 1; i <= count; ++i) {
      const std::string name = prefix + std::to_string(i) + ".TXT";
      // The files are really written, because the dry run checks that the texts named in the list
      // exist.
      own.Write(name, "text\r\n");
      lines.push_back(own.str() + "\\" + name);
    }
    return lines;
  };
  own.Write("TEXTS.LST", DosLines(names("A", 40)));
  // The real run gets its own record, so its picks cannot come from the lines the dry run kept in
  // checked.
  CheckedTextList real;
  for (std::uint64_t seed = 0; seed < 60; ++seed) {
    randomPickSettings.seed = seed;
    EXPECT_EQ(PickRandomLine(ownDir, "TEXTS.LST", true, checked),
              PickRandomLine(ownDir, "TEXTS.LST", false, real))
        << seed;
  }
  EXPECT_TRUE(checked.haveTexts);
  EXPECT_EQ(checked.lines, 40);
  const std::vector<std::string> fresh = names("B", 3);
  // checked still holds the 40 old lines here; a pick from them would be an "A" name, which is not
  // in fresh.
  own.Write("TEXTS.LST", DosLines(fresh));
  for (std::uint64_t seed = 0; seed < 30; ++seed) {
    randomPickSettings.seed = seed;
    const std::string picked = PickRandomLine(ownDir, "TEXTS.LST", true, checked);
    EXPECT_NE(std::find(fresh.begin(), fresh.end(), picked), fresh.end()) << picked;
  }
  own.Write("TEXTS.LST", DosLines({fresh[0], own.str() + "\\GONE.TXT", fresh[1]}));
  testing::internal::CaptureStderr();
  // The seed is still 29 from the loop above, but it does not matter: the missing file is picked
  // over the two that exist. The lines are then not kept as good, so haveTexts turns false.
  EXPECT_EQ(PickRandomLine(ownDir, "TEXTS.LST", true, checked), own.str() + "\\GONE.TXT");
  testing::internal::GetCapturedStderr();
  EXPECT_FALSE(checked.haveTexts);
}

TEST_F(PickTest, ClockSeedsDifferBetweenPicks) {
  // Both the fixed seed and the frozen clock have to go, as either would give the picks one and
  // the same seed.
  randomPickSettings.fixed = false;
  frozenTime.frozen = false;
  std::vector<std::string> lines;
  for (int i = 0; i < 1000; ++i) lines.push_back(std::to_string(i));
  own.Write("MANY.LST", DosLines(lines));
  std::map<std::string, int> seen;
  for (int i = 0; i < 20; ++i) ++seen[PickRandomLine(ownDir, "MANY.LST", false, checked)];
  EXPECT_GT(seen.size(), 10u);
}

}  // namespace
}  // namespace telvo::test
