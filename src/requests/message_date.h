// The date and weekday fields of a message record, from one reading of the clock.
#pragma once

#include <string>

#include "platform/time/local_time.h"

namespace telvo {

// The record date (8 characters, " 3-07-26": the month with a blank for its leading zero, the day,
// the year's last two digits) and the weekday character (1 = Sunday to 7) of now; read with the
// record's time from the same reading, so that a record's date, time and weekday agree.
void MessageDate(const LocalTime& now, std::string& recordDate, std::string& weekday);

}  // namespace telvo
