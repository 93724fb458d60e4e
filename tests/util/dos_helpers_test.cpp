// Word splitting, character removal and the delay.
#include "util/dos_helpers.h"

#include <gtest/gtest.h>

#include "platform/time/pause.h"

namespace telvo {
namespace {

// Fixes the results of four helpers that work on DOS-style strings and paths. NEXTWORD and
// STRIPCHR edit their text in place without changing its length, so a caller has to go by the
// returned word or count and not by the size. FILEEXISTS answers -1 or 0, and DELAY is checked
// through the list of pauses it records.
TEST(NEXTWORD, TakesWordsOffTheFrontKeepingTheLength) {
  std::string text = "NOW 123/045";
  EXPECT_EQ(NEXTWORD(text), "NOW");
  // The word is cut off, the rest moves to the front and blanks fill the end: 1 blank + 7
  // characters + 3 blanks is still 11.
  EXPECT_EQ(text, " 123/045   ");
  EXPECT_EQ(NEXTWORD(text), "123/045");
  EXPECT_EQ(text, std::string(11, ' '));
  EXPECT_EQ(NEXTWORD(text), "");
  EXPECT_EQ(text.size(), 11u);
}

TEST(NEXTWORD, EdgeCases) {
  struct Case {
    std::string text;
    std::string word;
    std::string after;
  };
  // Blanks before a word go with it, those after it stay: "  A  B" leaves "  B" and 3 blanks. A
  // word ends at 256 characters, so of 300 W's 44 remain for the next call.
  for (const Case& c : {
           Case{"", "", ""},
           Case{"    ", "", "    "},
           Case{"  A  B", "A", "  B   "},
           Case{"ONE", "ONE", "   "},
           Case{"\tTAB X", "\tTAB", " X    "},  // only the space is a blank
           Case{"A  ", "A", "   "},
           Case{std::string(300, 'W'), std::string(256, 'W'),
                std::string(44, 'W') + std::string(256, ' ')},
       }) {
    std::string text = c.text;
    EXPECT_EQ(NEXTWORD(text), c.word) << '"' << c.text << '"';
    EXPECT_EQ(text, c.after) << '"' << c.text << '"';
  }
}

TEST(NEXTWORD, FifteenCallsSplitACommandTail) {
  std::string tail = "NOW /T:A.LST 1/1 2/2";
  std::vector<std::string> words;
  // Calling on after the words have run out is allowed: the tail holds four, and the other calls
  // give empty strings.
  for (int i = 0; i < 15; ++i) words.push_back(NEXTWORD(tail));
  EXPECT_EQ(words[0], "NOW");
  EXPECT_EQ(words[1], "/T:A.LST");
  EXPECT_EQ(words[3], "2/2");
  for (int i = 4; i < 15; ++i) EXPECT_EQ(words[i], "");
}

TEST(STRIPCHR, RemovesEveryCharacterOfTheSet) {
  struct Case {
    std::string text;
    std::string set;
    int count;
    std::string kept;
  };
  for (const Case& c :
       {Case{"a*b+c-", "*+-", 3, "abc"}, Case{"*+-*", "*+-", 0, ""}, Case{"abc", "", 3, "abc"},
        Case{"", "*", 0, ""}, Case{"\"Night Owl\"", "\"", 9, "Night Owl"},
        Case{"--Top-Spot--", "*+-", 7, "TopSpot"}, Case{"a\tb", " ", 3, "a\tb"}}) {
    std::string text = c.text;
    // No case expects -1, so a count that was not set shows up, even where 0 is wanted.
    int count = -1;
    STRIPCHR(text, c.set, count);
    EXPECT_EQ(count, c.count) << c.text;
    EXPECT_EQ(text.size(), c.text.size()) << "length is kept";
    // Only the first count characters are the result; what the tail holds is not checked.
    EXPECT_EQ(text.substr(0, static_cast<std::size_t>(count)), c.kept) << c.text;
  }
}

TEST(DELAY, ZeroAsksForNoPauseAndOthersAreRecorded) {
  // With pauses switched off the test does not wait, yet the lengths asked for are still recorded;
  // a zero adds no entry.
  pauseSettings = PauseSettings{false, {}};
  DELAY(0);
  DELAY(25);
  DELAY(3000);
  EXPECT_EQ(pauseSettings.asked, (std::vector<int>{25, 3000}));
}

}  // namespace
}  // namespace telvo
