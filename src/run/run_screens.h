// What the user sees of a run around the requests: the screen preparation, the run screen with
// its clock, and the closing sequence with the closing banner and the screen restore.
#pragma once

#include <string>

namespace telvo {

// Starts showing video memory on the terminal, when there is one and it is not shown yet.
// Without a screen the pauses, which exist for a person to read it, are turned off. A dry run
// (dryRun) never takes the terminal: its pauses are off and it prints plain lines only.
void TakeScreen(bool dryRun);

// Hides the cursor, clears the screen and wipes it (RestoreScreen).
void PrepareScreen();

// Draws the run screen (windows, today's dateText "07/12/2026", the title with versionText, the
// maker line of dateText's year) and starts the clock.
void RunScreen(const std::string& dateText, const std::string& versionText);

// Clears the screen to bright white on black and draws the closing banner on it (versionText, and
// the year of dateText).
void ShowClosingBanner(const std::string& dateText, const std::string& versionText);

// Stops the clock, shows the closing banner (ShowClosingBanner), pauses and restores the screen.
// Returns; the caller ends the program.
void CloseDown(const std::string& dateText, const std::string& versionText);

// Wipes the screen three times, blanks it from row 20 down in the attribute row 20 had, and
// leaves it cleared to bright white on black with a visible cursor at the top left.
void RestoreScreen();

}  // namespace telvo
