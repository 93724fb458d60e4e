// The day check: which words pass on which day, the notices, and where they stand on the screen.
#include "run/day_check.h"

#include <gtest/gtest.h>

#include "run/run_fixture.h"
#include "util/daytime.h"

namespace telvo::test {
namespace {

struct DayCase {
  int year, month, day;
  std::string word;
  std::string notice;  // empty: today is the day
};

// The order here is year, month, day, while LongDate takes day, month, year. The day of the month
// is kept apart from the date words because number words are checked against dayText and weekday
// words against todayWords.
Today TodayOf(int year, int month, int day) {
  Today today;
  // Two digits and the closing NUL. The 7th becomes "07", so the tests also cover the step from
  // that leading zero to the day word "7".
  char text[3];
  std::snprintf(text, sizeof text, "%02d", day);
  today.dayText = text;
  today.todayWords = LongDate(day, month, year);
  return today;
}

void PrintTo(const DayCase& c, std::ostream* os) {
  *os << c.day << "/" << c.month << "/" << c.year << " \"" << c.word << "\"";
}

// The notice for a word that is neither the day's three letters nor a number from 1 to 31 in its
// plain form. It names today's weekday and not the word given.
const std::string kMonday = "Today is MONDAY, Nothing done";

class DayCheckTest : public RunTest {};

// RunTest is already a gtest fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class DayCheckWords : public RunTest, public ::testing::WithParamInterface<DayCase> {};

TEST_P(DayCheckWords, PassOrShowTheNotice) {
  const DayCase& c = GetParam();
  const Today today = TodayOf(c.year, c.month, c.day);
  EXPECT_EQ(DayCheckNotice(today, c.word), c.notice);
  // DayCheckNotice only makes the text; CheckDay also shows it and pauses. CheckDay is called once
  // here, so the next line can demand exactly one pause of 2000, or none when the word passes.
  EXPECT_EQ(CheckDay(today, c.word), c.notice.empty());
  EXPECT_EQ(pauseSettings.asked, c.notice.empty() ? std::vector<int>{} : std::vector<int>{2000});
  if (c.notice.empty()) {
    EXPECT_EQ(FirstInk(13), 0);  // the screen stays as it was
  } else {
    // The whole row is searched because the notice's column depends on its length; DayCheckScreen
    // checks the exact columns.
    EXPECT_NE(Chars(13, 1, kScreenColumns).find(c.notice), std::string::npos);
  }
}

// A word from 1 to 31 that is not today gets the notice with the ordinal, where 11, 12 and 13 take
// "th" but 21, 22 and 23 take "st", "nd" and "rd". Other words that fail get the weekday notice.
// "07" is among them even on the 7th, as are "+7" and " 7", because the word is compared as text
// and not by its value. "MONDAY" fails too: the whole word must equal the three letters.
INSTANTIATE_TEST_SUITE_P(Words, DayCheckWords,
                         ::testing::Values(
                             // Monday the 7th of December 2026.
                             DayCase{2026, 12, 7, "MON", ""}, DayCase{2026, 12, 7, "mon", ""},
                             DayCase{2026, 12, 7, "Mon", ""},
                             DayCase{2026, 12, 7, "MONDAY", kMonday},
                             DayCase{2026, 12, 7, "TUE", kMonday}, DayCase{2026, 12, 7, "7", ""},
                             DayCase{2026, 12, 7, "07", kMonday},
                             DayCase{2026, 12, 7, "8", "Today is not the 8th Nothing done"},
                             DayCase{2026, 12, 7, "1", "Today is not the 1st Nothing done"},
                             DayCase{2026, 12, 7, "2", "Today is not the 2nd Nothing done"},
                             DayCase{2026, 12, 7, "3", "Today is not the 3rd Nothing done"},
                             DayCase{2026, 12, 7, "11", "Today is not the 11th Nothing done"},
                             DayCase{2026, 12, 7, "12", "Today is not the 12th Nothing done"},
                             DayCase{2026, 12, 7, "13", "Today is not the 13th Nothing done"},
                             DayCase{2026, 12, 7, "21", "Today is not the 21st Nothing done"},
                             DayCase{2026, 12, 7, "22", "Today is not the 22nd Nothing done"},
                             DayCase{2026, 12, 7, "23", "Today is not the 23rd Nothing done"},
                             DayCase{2026, 12, 7, "31", "Today is not the 31st Nothing done"},
                             DayCase{2026, 12, 7, "32", kMonday},
                             DayCase{2026, 12, 7, "0", kMonday},
                             DayCase{2026, 12, 7, "+7", kMonday},
                             DayCase{2026, 12, 7, " 7", kMonday}, DayCase{2026, 12, 7, "", kMonday},
                             // Thursday the 10th: the leading-zero rule takes only a "0" in front.
                             DayCase{2026, 12, 10, "10", ""},
                             DayCase{2026, 12, 10, "1", "Today is not the 1st Nothing done"},
                             DayCase{2026, 12, 10, "MON", "Today is THURSDAY, Nothing done"},
                             // The 30th of a 30-day month never meets 31.
                             DayCase{2026, 11, 30, "31", "Today is not the 31st Nothing done"},
                             DayCase{2026, 11, 30, "30", ""},
                             DayCase{2026, 12, 8, "x", "Today is TUESDAY, Nothing done"},
                             DayCase{2026, 12, 9, "x", "Today is WEDNESDAY, Nothing done"},
                             DayCase{2026, 12, 11, "x", "Today is FRIDAY, Nothing done"},
                             DayCase{2026, 12, 12, "x", "Today is SATURDAY, Nothing done"},
                             DayCase{2026, 12, 13, "x", "Today is SUNDAY, Nothing done"}));

TEST_F(DayCheckTest, EmptyDateWordsLetOnlyTheEmptyWordPass) {
  // todayWords stays empty, so the weekday to compare with is empty too and the empty word equals
  // it. With a real date the empty word fails. Number words still work, since they need only
  // dayText.
  Today today;
  today.dayText = "07";
  EXPECT_EQ(DayCheckNotice(today, ""), "");
  EXPECT_EQ(DayCheckNotice(today, "MON"), "Today is , Nothing done");
  EXPECT_EQ(DayCheckNotice(today, "7"), "");
  EXPECT_EQ(DayCheckNotice(today, "9"), "Today is not the 9th Nothing done");
}

// Start-up's answer before the run: the day word NOW, or the day check's without its notice.
TEST_F(DayCheckTest, DueOnNowAndOnTheDayOnly) {
  struct Case {
    std::string tail;
    bool due;
  };
  const Today monday = TodayOf(2026, 12, 7);
  // Only the day word decides, whatever follows it. "NOWHERE" shows that NOW must be the whole
  // word, and "07" fails here as it does in CheckDay.
  for (const Case& c : {Case{"NOW 123/045", true}, Case{"now", true}, Case{"MON /N:B.LST", true},
                        Case{"mon", true}, Case{"7", true}, Case{"TUE 123/045", false},
                        Case{"07", false}, Case{"NOWHERE", false}, Case{"", false}}) {
    EXPECT_EQ(DayIsDue(monday, ParseCommandLine({c.tail})), c.due) << c.tail;
  }
  // Four of the cases are not due, and CheckDay would have paused for each of them.
  EXPECT_EQ(pauseSettings.asked, std::vector<int>{});  // nothing shown, no pause
  EXPECT_EQ(FirstInk(13), 0);
}

// The standard-error notice beside the day check's: only for a word that is no day word.
TEST(DayWordNotice, NamesTheWordAndTheDayWords) {
  const std::string dayWords = "; the day words are NOW, 1 to 31, SUN MON TUE WED THU FRI SAT";
  for (const char* word : {"NOW", "now", "1", "9", "10", "31", "SUN", "MON", "mon", "TUE", "WED",
                           "THU", "FRI", "SAT"}) {
    EXPECT_EQ(DayWordNotice(word), "") << word;
  }
  // "07" is reported although it looks like a day, in line with the day check, where it does not
  // pass even on the 7th.
  for (const char* word : {"MONDAY", "07", "32", "0", "HELP", "+7", "MO", "/N:BOARDS.LST"}) {
    EXPECT_EQ(DayWordNotice(word),
              std::string(word) + " is no day word, so its day never comes" + dayWords)
        << word;
  }
  // With no word to name, the empty word gets a sentence of its own that points to the usage.
  EXPECT_EQ(DayWordNotice(""), "nothing is done without a day word; telvo --help shows the usage");
}

struct NoticePlace {
  std::string word;
  int noticeColumn;  // where the notice starts on row 13
  int left, right;   // the window's columns
};

void PrintTo(const NoticePlace& p, std::ostream* os) { *os << "\"" << p.word << "\""; }

class DayCheckScreen : public RunTest, public ::testing::WithParamInterface<NoticePlace> {};

TEST_P(DayCheckScreen, NoticeCentredInItsWindow) {
  const NoticePlace& p = GetParam();
  const Today today = TodayOf(2026, 12, 7);
  EXPECT_FALSE(CheckDay(today, p.word));
  const std::string notice = DayCheckNotice(today, p.word);
  // The text is read from the expected column, and the blank checked just before it shows that the
  // notice really starts there.
  EXPECT_EQ(Chars(13, p.noticeColumn, static_cast<int>(notice.size())), notice);
  EXPECT_EQ(Char(13, p.noticeColumn - 1), ' ');
  for (int i = 0; i < static_cast<int>(notice.size()); ++i) {
    EXPECT_EQ(Attr(13, p.noticeColumn + i), 0x78) << "column " << p.noticeColumn + i;
  }
  // The frame: rows 12 to 14 from the window's left to its right column, nothing outside.
  for (int row = 12; row <= 14; ++row) {
    EXPECT_NE(Char(row, p.left), ' ') << "row " << row;
    EXPECT_NE(Char(row, p.right), ' ') << "row " << row;
    // Char counts rows and columns from 1, ReadCell from 0. So p.left - 2 is the column just left
    // of the frame and p.right the one just right of it: for a window from 21 to 58 these are
    // columns 20 and 59.
    EXPECT_EQ(ReadCell(row - 1, p.left - 2), Cell{}) << "row " << row;
    EXPECT_EQ(ReadCell(row - 1, p.right), Cell{}) << "row " << row;
  }
  EXPECT_EQ(FirstInk(11), 0);
  EXPECT_EQ(FirstInk(15), 0);
}

// The start column is 40 less half the length, rounded down: 40 - 17 = 23 for 34 characters and 40
// - 14 = 26 for 29. The even and the odd length are both here because the odd one leaves unequal
// margins: columns 26 to 54 in a window from 22 to 57.
INSTANTIATE_TEST_SUITE_P(Notices, DayCheckScreen,
                         ::testing::Values(NoticePlace{"15", 23, 21, 58},     // 34 characters
                                           NoticePlace{"TUE", 26, 22, 57}));  // 29 characters

}  // namespace
}  // namespace telvo::test
