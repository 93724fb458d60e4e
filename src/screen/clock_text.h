// The clock's settings and the text it shows for a time of day: plain data and pure functions
// behind CLOCKSET and the clock's tick (screen/clock.h).
#pragma once

#include <cstdint>
#include <string>

namespace telvo {

// The clock's form, place and colour, as CLOCKSET sets them (the start values are the PC's).
struct ClockSettings {
  int width = 10;          // 10, 7, 8 or 5 characters
  int suffixPosition = 8;  // where am/pm goes: 8, 5, or 0 for the 24-hour clock
  bool showSeconds = true;
  int interval = 9;  // ticks between two updates, 1 to 255
  int attribute = 7;
  bool direct = true;  // no retrace to wait for on this platform: both forms write at once
  int row = 1;         // from 1
  int column = 0;      // from 1; 0: right-aligned when the clock starts
};

// The settings CLOCKSET makes of its arguments.
ClockSettings ClockSettingsFrom(int h24, int seconds, int interval, int row, int column,
                                int attribute, int direct);

// The first settings.width characters the clock shows at a whole second of the day (0 to 86399;
// others are taken modulo a day).
std::string ClockText(int secondOfDay, const ClockSettings& settings);

}  // namespace telvo
