// The day check: whether today is the day the first command-line word names (a day of the month
// "1" to "31" or a weekday's first three letters). On any other day a one-line notice in a small
// window says so, and nothing is done.
#pragma once

#include <string>

#include "run/command_line_parse.h"
#include "run/today.h"

namespace telvo {

// Returns true at once when today is the day of word; otherwise shows the notice, pauses and
// returns false: nothing is done today. A word that is no day word adds the DayWordNotice on
// standard error.
[[nodiscard]] bool CheckDay(const Today& today, const std::string& word);

// The notice CheckDay shows for the word when today is not its day; empty when it is.
std::string DayCheckNotice(const Today& today, const std::string& word);

// Whether the run of the command line writes its requests today: its day word is NOW, or today
// is its day (DayCheckNotice is empty). Shows nothing.
bool DayIsDue(const Today& today, const CommandLine& commandLine);

// The words of the standard-error notice CheckDay adds for a first word that is no day word
// ("MONDAY", "07", "32": that day never comes) and the day words there are, or for an empty one
// (a bare command line) the usage hint; empty for a day word (NOW, 1 to 31, SUN to SAT, any case).
std::string DayWordNotice(const std::string& word);

}  // namespace telvo
