// The on-screen clock: a timer thread that writes the time of day into its cells.
#pragma once

namespace telvo {

void CLOCKSET(int h24, int seconds, int interval, int row, int column, int attribute, int direct);
void CLOCK(int on);

}  // namespace telvo
