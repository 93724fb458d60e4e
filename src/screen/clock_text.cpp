// The clock's settings from CLOCKSET's arguments, and the text the clock shows for a time of day.
#include "screen/clock_text.h"

namespace telvo {
namespace {

// Turns CLOCKSET's raw arguments into consistent settings, then lays a time of day into one
// ten-character pattern. Width and suffix position tie the two together: ClockSettingsFrom picks
// them as a pair, and ClockText puts am or pm at that position and cuts the pattern at that width.
void PutTwoDigits(std::string& text, std::size_t at, unsigned value) {
  text[at] = static_cast<char>('0' + value / 10 % 10);
  text[at + 1] = static_cast<char>('0' + value % 10);
}

}  // namespace

ClockSettings ClockSettingsFrom(int h24, int seconds, int interval, int row, int column,
                                int attribute, int direct) {
  ClockSettings s;
  s.width = 10;
  s.suffixPosition = 8;
  s.showSeconds = seconds != 0;
  if (!s.showSeconds) s.width -= 3;
  if (h24 != 0) {
    s.suffixPosition = 0;
    s.width -= 2;
  } else if (!s.showSeconds) {
    s.suffixPosition = 5;
  }
  // A bit in the second byte gives the longest interval, so 256 becomes 255, while 0 becomes 9.
  if ((interval & 0xFF00) != 0)
    s.interval = 255;
  else if ((interval & 0xFF) == 0)
    s.interval = 9;
  else
    s.interval = interval & 0xFF;
  s.attribute = attribute & 0xFF;
  s.direct = direct != 0;
  s.row = row & 0xFF;
  s.column = column & 0xFF;
  if (s.row == 0 && s.column == 0) s.row = 1;
  return s;
}

std::string ClockText(int secondOfDay, const ClockSettings& settings) {
  std::string text = "00:00:00xm";
  constexpr int kDay = 24 * 3600;
  // Adding a day before the second modulo brings negative times into range: -1 becomes 86399.
  auto second = static_cast<unsigned>((secondOfDay % kDay + kDay) % kDay);
  unsigned hours = second / 3600;
  if (settings.showSeconds) PutTwoDigits(text, 6, second % 60);
  PutTwoDigits(text, 3, second / 60 % 60);
  if (settings.suffixPosition != 0) {
    bool pm = hours >= 12;
    if (hours == 0) hours = 12;
    if (hours > 12) hours -= 12;
    // Without seconds the suffix overwrites the second colon: 13:05 ends as " 1:05pm", seven
    // characters.
    std::size_t at = static_cast<std::size_t>(settings.suffixPosition);
    text[at] = pm ? 'p' : 'a';
    text[at + 1] = 'm';
  }
  PutTwoDigits(text, 0, hours);
  if (text[0] == '0') text[0] = ' ';
  return text.substr(0, static_cast<std::size_t>(settings.width));
}

}  // namespace telvo
