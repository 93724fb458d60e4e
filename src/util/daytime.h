// DAYTIME: date words and the day of the week, from the Gregorian calendar.
#pragma once

#include <string>

namespace telvo {

// "Wednesday, 21st December 1994"; the empty text for a date that does not exist or lies outside
// 1980 to 2099. A year below 100 is taken as 1900 + year.
std::string LongDate(int day, int month, int year);

// 0 = Sunday to 6 = Saturday; 255 for a day, month and year that do not form a date in 1980
// to 2099.
int WeekdayOf(int day, int month, int year);

}  // namespace telvo
