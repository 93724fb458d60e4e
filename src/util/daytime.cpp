// DAYTIME: date words and the day of the week of a date in 1980 to 2099.
#include "util/daytime.h"

#include <string_view>

namespace telvo {

namespace {

// Puts a date into English words such as "Saturday, 1st January 2000". LongDate relies on
// WeekdayOf to reject impossible dates before it cuts the names out of two strings of fixed-width
// fields.
constexpr std::string_view kDayNames =
    "Sunday   Monday   Tuesday  WednesdayThursday "
    "Friday   Saturday ";
constexpr std::string_view kMonthNames =
    "January  February March    April    May      June     "
    "July     August   SeptemberOctober  November December ";
// Names are padded to the longest, such as Wednesday, so an index times 9 finds the field.
constexpr int kFieldWidth = 9;

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

int DaysInMonth(int month, int year) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Every fourth year is a leap year; within 1980 to 2099 that is the Gregorian rule (2000 is one).
  if (month == 2 && year % 4 == 0) return 29;
  return kDays[month - 1];
}

// 11, 12 and 13 fall to the default and get "th".
const char* OrdinalSuffix(int day) {
  switch (day) {
    case 1:
    case 21:
    case 31:
      return "st";
    case 2:
    case 22:
      return "nd";
    case 3:
    case 23:
      return "rd";
    default:
      return "th";
  }
}

}  // namespace

int WeekdayOf(int day, int month, int year) {
  if (year < 1980 || year > 2099 || month < 1 || month > 12) return 255;
  if (day < 1 || day > DaysInMonth(month, year)) return 255;
  // Sakamoto's method on the Gregorian calendar.
  static const int kMonthOffset[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count with the year before, so a leap day comes at the end of the counted
  // year.
  int y = month < 3 ? year - 1 : year;
  // For 1 January 2000, y is 1999: 1999 + 499 - 19 + 4 + 0 + 1 = 2484, which leaves 6, Saturday.
  return (y + y / 4 - y / 100 + y / 400 + kMonthOffset[month - 1] + day) % 7;
}

std::string LongDate(int day, int month, int year) {
  // 85 means 1985, but 20 becomes 1920 and gives an empty string.
  if (year < 100) year += 1900;
  if (year < 1980 || year > 2099) return {};
  int weekday = WeekdayOf(day, month, year);
  // Catches the 255 of an invalid date before month is used as an index.
  if (weekday < 0 || weekday > 6) return {};
  std::string_view dayName = TrimBlanks(kDayNames.substr(weekday * kFieldWidth, kFieldWidth));
  std::string_view monthName =
      TrimBlanks(kMonthNames.substr((month - 1) * kFieldWidth, kFieldWidth));
  std::string words(dayName);
  words += ", ";
  words += std::to_string(day);
  words += OrdinalSuffix(day);
  words += " ";
  words += monthName;
  words += " ";
  words += std::to_string(year);
  return words;
}

}  // namespace telvo
