// The date and time of day from the local clock, in the forms DOS gave them. Tests freeze the
// clock by setting frozenTime.
#pragma once

#include <string>

namespace telvo {

// One reading of the local clock.
struct LocalTime {
  int year = 1980;  // four digits
  int month = 1;    // 1 to 12
  int day = 1;      // 1 to 31
  int hour = 0;     // 0 to 23
  int minute = 0;
  int second = 0;
  double fraction = 0.0;  // of the second, 0 <= fraction < 1
};

// The clock's seam: a fixed reading in place of the clock.
struct FrozenTime {
  bool frozen = false;
  LocalTime at;
};

// Test seam: while frozen, every reading below gives `at`.
extern FrozenTime frozenTime;

// The local time now (frozenTime.at while frozen).
LocalTime CurrentLocalTime();
// Parts of one reading of it, as DOS gave them:
std::string SystemDateText();   // "mm-dd-yyyy"
double SecondsSinceMidnight();  // with the fraction of the second

// A reading of the clock as DOS gave it: "mm-dd-yyyy" and "hh:mm:ss".
std::string DateText(const LocalTime& at);
std::string TimeText(const LocalTime& at);

// The day of the week of a reading of the clock: 0 = Sunday to 6 = Saturday.
int DayOfWeek(const LocalTime& at);

}  // namespace telvo
