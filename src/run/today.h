// Today's date texts, made once by start-up and read by the day check and the run screens.
#pragma once

#include <string>

namespace telvo {

// Empty until start-up fills them.
struct Today {
  std::string dayText;     // "07": the day of the month, two digits
  std::string todayWords;  // "Monday, 7th December 2026", or empty
  std::string dateText;    // "07/12/2026"
};

}  // namespace telvo
