// The date and weekday of a message record, from a reading of the clock.
#include "requests/message_date.h"

namespace telvo {

void MessageDate(const LocalTime& now, std::string& recordDate, std::string& weekday) {
  const std::string date = DateText(now);  // mm-dd-yyyy
  recordDate = date.substr(0, 6);          // "03-07-"
  if (recordDate[0] == '0') recordDate[0] = ' ';
  recordDate.append(date, date.size() - 2, 2);
  weekday = std::string(1, static_cast<char>(DayOfWeek(now) + 1));
}

}  // namespace telvo
