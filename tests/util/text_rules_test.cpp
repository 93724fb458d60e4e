// The shared text rules, case by case: upper-casing of a to z only, trimming of blanks only (never
// tabs), fixed columns of a line, the value of leading digits and the centring column.
#include "util/text_rules.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace telvo {
namespace {

// A text rule's input and what it gives.
struct TextCase {
  std::string text;
  std::string want;
};

TEST(TextRules, UpperAtoZChangesOnlyAToZ) {
  // The characters ` { @ [ stand directly beside a, z, A and Z in ASCII, so they catch a range
  // that is one too wide. Bytes above 7F pass unchanged.
  for (const TextCase& c :
       {TextCase{"", ""}, TextCase{"now", "NOW"}, TextCase{"123/045 abz", "123/045 ABZ"},
        TextCase{"`{@[", "`{@["}, TextCase{"Sm\xE1th \x84", "SM\xE1TH \x84"}}) {
    EXPECT_EQ(UpperAtoZ(c.text), c.want) << c.text;
  }
}

TEST(TextRules, TrimBlanksRemovesBlanksAtBothEndsOnly) {
  // A tab stops the trimming: " \t x" loses its first blank only, and the blank behind the tab
  // stays.
  for (const TextCase& c :
       {TextCase{"", ""}, TextCase{"   ", ""}, TextCase{"  Night Owl  ", "Night Owl"},
        TextCase{"a  b", "a  b"}, TextCase{"\tx\t", "\tx\t"}, TextCase{" \t x", "\t x"}}) {
    EXPECT_EQ(TrimBlanks(c.text), c.want) << "[" << c.text << "]";
  }
}

TEST(TextRules, TrimTrailingBlanksKeepsTheLeadingOnes) {
  // In "x\t " the last blank goes, and the tab before it then ends the trimming.
  for (const TextCase& c : {TextCase{"", ""}, TextCase{"   ", ""}, TextCase{"  Jane  ", "  Jane"},
                            TextCase{"x\t ", "x\t"}, TextCase{"x", "x"}}) {
    EXPECT_EQ(TrimTrailingBlanks(c.text), c.want) << "[" << c.text << "]";
  }
}

TEST(TextRules, StripAndTrimRemovesTheSetThenTheBlanks) {
  struct Case {
    std::string text;
    std::string set;
    std::string want;
  };
  // The order matters for " \" Night Owl \" ": only once the quotes are gone do the blanks inside
  // them reach the ends, where trimming takes them. Characters of the set are removed from the
  // middle too, so "a-b-c" gives "abc".
  for (const Case& c :
       {Case{"\"Jane Doe\"", "\"", "Jane Doe"}, Case{" \" Night Owl \" ", "\"", "Night Owl"},
        Case{"a-b-c", "-", "abc"}, Case{"a-b+c", "+-", "abc"}, Case{"", "\"", ""},
        Case{"\"\"", "\"", ""}, Case{" x ", "", "x"}}) {
    EXPECT_EQ(StripAndTrim(c.text, c.set), c.want) << c.text;
  }
}

TEST(TextRules, LineColumnsGivesOnlyWhatTheLineHolds) {
  struct Case {
    std::string line;
    std::size_t first, last;
    std::string want;
  };
  const std::string node = "123/045 Port Wendle";
  // Columns count from 1 and include both ends. The line has 19 characters, so 18-30 is cut to its
  // last two, 19-19 gives the last one, and a range starting at 20 gives an empty string, not an
  // error or padding.
  for (const Case& c : {Case{node, 1, 7, "123/045"}, Case{node, 9, 12, "Port"},
                        Case{node, 18, 30, "le"}, Case{node, 19, 19, "e"}, Case{node, 20, 25, ""},
                        Case{node, 40, 61, ""}, Case{"", 1, 7, ""}}) {
    EXPECT_EQ(LineColumns(c.line, c.first, c.last), c.want) << c.first << "-" << c.last;
  }
}

TEST(TextRules, DigitValueReadsTheLeadingDigits) {
  struct Case {
    std::string text;
    int want;
  };
  // Reading stops at the first character that is no digit, a leading blank included, and after six
  // digits at most: "1234567" gives 123456. Without a leading digit the value is 0, the same as
  // for an empty text.
  for (const Case& c :
       {Case{"", 0}, Case{"x1", 0}, Case{"7", 7}, Case{"031", 31}, Case{"12-07", 12}, Case{" 5", 0},
        Case{"99999", 99999}, Case{"1234567", 123456}}) {
    EXPECT_EQ(DigitValue(c.text), c.want) << c.text;
  }
}

TEST(TextRules, CentredColumnIsTheCentreLessHalfTheLength) {
  struct Case {
    std::string text;
    int centre, want;
  };
  // Half the length is rounded down, so "ab" and "abc" both start at 40 - 1 = 39. The result is
  // not held to 1 or more: 80 characters on 40 give 40 - 40 = 0.
  for (const Case& c :
       {Case{"", 40, 40}, Case{"a", 40, 40}, Case{"ab", 40, 39}, Case{"abc", 40, 39},
        Case{"abcd", 39, 37}, Case{std::string(80, 'x'), 40, 0}}) {
    EXPECT_EQ(CentredColumn(c.text, c.centre), c.want) << c.text.size() << " on " << c.centre;
  }
}

}  // namespace
}  // namespace telvo
