// Date words and weekdays, checked against the standard library's calendar.
#include "util/daytime.h"

#include <gtest/gtest.h>

#include <chrono>

namespace telvo {
namespace {

// Compares WeekdayOf and LongDate with std::chrono over the supported range, 1980 to 2099, and
// just outside it. Valid dates must give a weekday from 0 for Sunday to 6 for Saturday and words
// that start with its name; invalid ones give 255 and an empty text. A table then fixes the full
// wording, the ordinal endings and the reading of two-digit years.
TEST(WeekdayOf, AgreesWithTheCalendarOnEveryDayFrom1980To2099) {
  using namespace std::chrono;
  static const char* kNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};
  int count = 0;
  for (sys_days d = sys_days{1980y / January / 1}; d <= sys_days{2099y / December / 31};
       d += days{1}) {
    year_month_day ymd{d};
    int day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    int month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    int year = static_cast<int>(ymd.year());
    // c_encoding counts from Sunday as 0, the numbering that WeekdayOf and kNames share.
    unsigned expected = weekday{d}.c_encoding();
    ASSERT_EQ(WeekdayOf(day, month, year), static_cast<int>(expected))
        << year << "-" << month << "-" << day;
    std::string words = LongDate(day, month, year);
    // rfind from position 0 can match only at the start, so this tests for a prefix.
    ASSERT_EQ(words.rfind(kNames[expected], 0), 0u) << words;
    ++count;
  }
  // 120 * 365 + 30 = 43830; the count shows that the loop did not stop short.
  EXPECT_EQ(count, 43830);  // 120 years, 30 of them leap years
}

TEST(WeekdayOf, EveryInvalidDayMonthAndYearGives255) {
  using namespace std::chrono;
  // 1979 and 2100 lie just outside the range, so even their real dates must be refused; 2000 is a
  // leap year although it ends a century.
  for (int year : {1979, 1980, 2000, 2026, 2099, 2100}) {
    for (int month = -1; month <= 14; ++month) {
      for (int day = -1; day <= 33; ++day) {
        year_month_day ymd{std::chrono::year{year},
                           std::chrono::month{static_cast<unsigned>(month)},
                           std::chrono::day{static_cast<unsigned>(day)}};
        // The chrono types need not keep a number above 255, which -1 becomes when cast to
        // unsigned. The explicit lower bounds therefore rule out negative values, and ok() is left
        // to refuse dates such as 30 February.
        bool exists =
            month >= 1 && month <= 12 && day >= 1 && ymd.ok() && year >= 1980 && year <= 2099;
        if (!exists) {
          EXPECT_EQ(WeekdayOf(day, month, year), 255) << year << "-" << month << "-" << day;
          EXPECT_EQ(LongDate(day, month, year), "") << year << "-" << month << "-" << day;
        }
      }
    }
  }
  // 257 is 0x101, whose low byte is 1; cut to a byte it would pass as the valid 1 January 2026.
  EXPECT_EQ(WeekdayOf(257, 1, 2026), 255);  // not taken as its low byte
  EXPECT_EQ(WeekdayOf(1, 257, 2026), 255);
}

struct LongDateCase {
  int day, month, year;
  const char* words;
};

TEST(LongDate, Examples) {
  // A two-digit year counts from 1900 before the range is checked: 94 is 1994 and 80 is 1980, but
  // 79 and 26 become 1979 and 1926 and give no words. Days 11 to 13 take "th", while 21, 22, 23
  // and 31 follow their last digit.
  for (auto c :
       {LongDateCase{21, 12, 94, "Wednesday, 21st December 1994"},
        LongDateCase{1, 1, 1980, "Tuesday, 1st January 1980"},
        LongDateCase{31, 12, 2099, "Thursday, 31st December 2099"},
        LongDateCase{29, 2, 96, "Thursday, 29th February 1996"}, LongDateCase{29, 2, 97, ""},
        LongDateCase{11, 11, 2026, "Wednesday, 11th November 2026"},
        LongDateCase{12, 11, 2026, "Thursday, 12th November 2026"},
        LongDateCase{13, 11, 2026, "Friday, 13th November 2026"},
        LongDateCase{22, 12, 2026, "Tuesday, 22nd December 2026"},
        LongDateCase{23, 12, 2026, "Wednesday, 23rd December 2026"},
        LongDateCase{2, 9, 2026, "Wednesday, 2nd September 2026"},
        LongDateCase{3, 5, 2026, "Sunday, 3rd May 2026"},
        LongDateCase{31, 1, 2026, "Saturday, 31st January 2026"},
        LongDateCase{7, 12, 26, ""},  // 1926
        LongDateCase{1, 1, 79, ""}, LongDateCase{1, 1, 80, "Tuesday, 1st January 1980"},
        LongDateCase{29, 2, 2000, "Tuesday, 29th February 2000"}, LongDateCase{31, 4, 2026, ""},
        LongDateCase{1, 13, 2026, ""}}) {
    EXPECT_EQ(LongDate(c.day, c.month, c.year), c.words)
        << c.day << "/" << c.month << "/" << c.year;
  }
}

}  // namespace
}  // namespace telvo
