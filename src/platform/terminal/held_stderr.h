// Standard error held back while the screen is up: a line printed then would land inside the
// screen, or vanish with the alternate screen, so it waits for the hand-back.
#pragma once

#include <string>

namespace telvo {

// Prints a line to standard error now, or after the hand-back while the screen is up.
void ReportLine(const std::string& utf8Line);

// From now on ReportLine holds its lines back (the screen is up) or prints them at once (false).
void HoldStandardError(bool hold);

// Prints the lines held back, in the order they came, and forgets them.
void PrintHeldLines();

}  // namespace telvo
