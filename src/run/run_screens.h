// What the user sees of a run around the requests: the screen preparation, the run screen with
// its clock, and the closing sequence with the closing banner and the screen restore.
#pragma once

#include "requests/run_context.h"

namespace telvo {

// Starts showing video memory on the terminal, when there is one and it is not shown yet.
// Without a screen the pauses, which exist for a person to read it, are turned off. A dry run
// never takes the terminal: its pauses are off and it prints plain lines only.
void TakeScreen(const RunContext& run);

// Hides the cursor, clears the screen and wipes it (RestoreScreen).
void PrepareScreen(RunContext& run);

// Draws the run screen (windows, date, title, maker line) and starts the clock.
void RunScreen(RunContext& run);

// Clears the screen to bright white on black and draws the closing banner on it.
void ShowClosingBanner(const RunContext& run);

// Stops the clock, shows the closing banner, pauses and restores the screen. Returns; the caller
// ends the program.
void CloseDown(RunContext& run);

// Wipes the screen three times, blanks it from row 20 down in the attribute row 20 had, and
// leaves it cleared to bright white on black with a visible cursor at the top left.
void RestoreScreen();

}  // namespace telvo
