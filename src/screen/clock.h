// The on-screen clock: a timer thread that writes the time of day into its cells.
#pragma once

namespace telvo {

// Sets the clock's form, place and colour (ClockSettingsFrom in screen/clock_text.h): a 24-hour
// clock when h24 is not 0, seconds shown when seconds is not 0, an update every interval ticks
// (0: 9), at row and column (from 1; column 0: right-aligned), in attribute. Takes effect at the
// next update; the place is fixed when the clock starts.
void CLOCKSET(int h24, int seconds, int interval, int row, int column, int attribute, int direct);

// With on not 0, starts the clock unless it runs: the first update comes with the next tick.
// With on 0, stops it if it runs, waiting for a tick in progress, and blanks its cells.
void CLOCK(int on);

}  // namespace telvo
