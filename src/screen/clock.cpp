// The on-screen clock: CLOCKSET's settings, the text of a time of day, and CLOCK, which starts
// and stops the platform's tick timer. The tick callback counts down the interval, reads the true
// local time and writes the clock's own cells; everything it reads is changed only under the
// timer lock. (The PC's tick arithmetic ran the clock up to four seconds ahead; it is not kept.)
#include "screen/clock.h"

#include "platform/local_time.h"
#include "platform/tick_timer.h"
#include "platform/video.h"
#include "screen/clock_text.h"
#include "screen/video_state.h"

namespace telvo {
namespace {

struct ClockState {
  ClockSettings settings;
  bool running = false;
  int countdown = 1;
  int firstCell = 0;  // index of the first clock cell in video memory, fixed at start
};

ClockState clock;

void PutTwoDigits(std::string& text, std::size_t at, unsigned value) {
  text[at] = static_cast<char>('0' + value / 10 % 10);
  text[at + 1] = static_cast<char>('0' + value % 10);
}

void WriteClockCells(const std::string& text, int attribute) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    int at = clock.firstCell + static_cast<int>(i);
    if (at < 0) continue;
    if (at >= kScreenCells) break;
    WriteCell(at / kScreenColumns, at % kScreenColumns,
              Cell{static_cast<std::uint8_t>(text[i]), static_cast<std::uint8_t>(attribute)});
  }
}

// Runs on the tick thread with the timer lock held.
void OnTick() {
  if (--clock.countdown != 0) return;
  int mode = VideoMode();
  if ((mode >= 0 && mode <= 3) || mode == 7) {
    LocalTime now = CurrentLocalTime();
    int secondOfDay = now.hour * 3600 + now.minute * 60 + now.second;
    WriteClockCells(ClockText(secondOfDay, clock.settings), clock.settings.attribute);
  }
  clock.countdown = clock.settings.interval;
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
  auto second = static_cast<unsigned>((secondOfDay % kDay + kDay) % kDay);
  unsigned hours = second / 3600;
  if (settings.showSeconds) PutTwoDigits(text, 6, second % 60);
  PutTwoDigits(text, 3, second / 60 % 60);
  if (settings.suffixPosition != 0) {
    bool pm = hours >= 12;
    if (hours == 0) hours = 12;
    if (hours > 12) hours -= 12;
    std::size_t at = static_cast<std::size_t>(settings.suffixPosition);
    text[at] = pm ? 'p' : 'a';
    text[at + 1] = 'm';
  }
  PutTwoDigits(text, 0, hours);
  if (text[0] == '0') text[0] = ' ';
  return text.substr(0, static_cast<std::size_t>(settings.width));
}

void CLOCKSET(int h24, int seconds, int interval, int row, int column, int attribute, int direct) {
  ClockSettings s = ClockSettingsFrom(h24, seconds, interval, row, column, attribute, direct);
  auto lock = LockTickTimer();
  clock.settings = s;
}

void CLOCK(int on) {
  if (on != 0) {
    {
      auto lock = LockTickTimer();
      if (clock.running) return;
      RefreshVideoState();
      int columns = videoState.columns;
      int column =
          clock.settings.column != 0 ? clock.settings.column : columns - clock.settings.width;
      clock.firstCell = (clock.settings.row - 1) * columns + (column - 1);
      clock.countdown = 1;
      clock.running = true;
    }
    StartTickTimer(OnTick);
    return;
  }
  int attribute = 0;
  int width = 0;
  {
    auto lock = LockTickTimer();
    if (!clock.running) return;
    clock.running = false;
  }
  StopTickTimer();
  {
    auto lock = LockTickTimer();
    attribute = clock.settings.attribute;
    width = clock.settings.width;
  }
  WriteClockCells(std::string(static_cast<std::size_t>(width), ' '), attribute);
}

}  // namespace telvo
