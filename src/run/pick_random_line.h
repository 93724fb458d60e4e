// A random line of a text list in the program's own directory: the name of the request-text file
// for one target. The pick is uniform over the first kTextListLines lines.
#pragma once

#include <cstdint>
#include <string>

#include "requests/run_context.h"

namespace telvo {

// The lines of a text list a pick chooses from.
constexpr long kTextListLines = 1000;

// Test seam: while fixed, every pick is seeded with seed instead of the clock.
struct RandomPickSettings {
  bool fixed = false;
  std::uint64_t seed = 0;
};

// The picks' seam; not fixed in the program.
extern RandomPickSettings randomPickSettings;

// Line k (from 1) of n lines for a seed: uniform over 1 to n; 1 when n is 0.
long PickLineNumber(std::uint64_t seed, long n);

// One line, chosen at random, of ownDir + "\" + listName; the file is created empty when it is
// missing, and an empty list gives the empty text. A dry run creates nothing: a missing list
// gives the empty text, with the errors its creation would raise.
std::string PickRandomLine(const RunContext& run, const std::string& listName);

}  // namespace telvo
