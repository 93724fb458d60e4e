// The on-screen clock: CLOCKSET, and CLOCK, which starts and stops the platform's tick timer. The
// tick callback counts down the interval, reads the true local time and writes the clock's own
// cells; everything it reads is changed only under the timer lock. (The PC's tick arithmetic ran
// the clock up to four seconds ahead; it is not kept.)
#include "screen/clock.h"

#include "platform/terminal/video.h"
#include "platform/time/local_time.h"
#include "platform/time/tick_timer.h"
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
