// The day check: whether today is the day the first command-line word names (a day of the month
// "1" to "31" or a weekday's first three letters). On any other day a one-line notice in a small
// window says so, and nothing is done.
#pragma once

#include <string>

#include "run/run_context.h"

namespace telvo {

// Returns at once when today is the day; otherwise shows the notice, pauses and sets
// run.nothingDone.
void CheckDay(RunContext& run, const std::string& word);

// The notice CheckDay shows for the word when today is not its day; empty when it is.
std::string DayCheckNotice(const RunContext& run, const std::string& word);

}  // namespace telvo
