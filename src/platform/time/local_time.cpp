// The local clock in DOS's forms, with a frozen instant for tests.
#include "platform/time/local_time.h"

#include <time.h>

#include <cstdio>

namespace telvo {

FrozenTime frozenTime;

LocalTime CurrentLocalTime() {
  if (frozenTime.frozen) return frozenTime.at;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm parts{};
  localtime_r(&now.tv_sec, &parts);
  LocalTime result;
  result.year = parts.tm_year + 1900;
  result.month = parts.tm_mon + 1;
  result.day = parts.tm_mday;
  result.hour = parts.tm_hour;
  result.minute = parts.tm_min;
  result.second = parts.tm_sec > 59 ? 59 : parts.tm_sec;  // a leap second shows as :59
  result.fraction = static_cast<double>(now.tv_nsec) / 1e9;
  return result;
}

std::string DateText(const LocalTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", t.month, t.day, t.year);
  return text;
}

std::string TimeText(const LocalTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour, t.minute, t.second);
  return text;
}

std::string SystemDateText() { return DateText(CurrentLocalTime()); }

double SecondsSinceMidnight() {
  LocalTime t = CurrentLocalTime();
  return t.hour * 3600.0 + t.minute * 60.0 + t.second + t.fraction;
}

int DayOfWeek(const LocalTime& t) {
  tm parts{};
  parts.tm_year = t.year - 1900;
  parts.tm_mon = t.month - 1;
  parts.tm_mday = t.day;
  parts.tm_hour = 12;
  timegm(&parts);  // normalises the record and fills in the weekday
  return parts.tm_wday;
}

}  // namespace telvo
