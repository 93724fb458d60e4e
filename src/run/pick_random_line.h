// A random line of a text list in the program's own directory: the name of the request-text file
// for one target. The pick is uniform over the first kTextListLines lines. A dry run checks the
// list's lines before its pick, once a run while the list is unchanged.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/files/file_stamp.h"
#include "platform/process/run_error.h"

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

// A line of a text list that a pick cannot take: its number, from 1, and the error the real run
// would end with when it picked it.
struct BadTextListLine {
  long number = 0;
  std::string line;
  RunError error{"", "", 0};
};

// What a dry run's check of a text list found: its lines counted (at most kTextListLines), the
// bad ones, and the lines themselves when all are good and together hold at most
// kKeptTextListBytes (haveTexts), kept with the list's Linux path and its stamp when it was read.
// It stands while the list is a regular file of that stamp; a stamp that is not valid keeps
// nothing.
struct CheckedTextList {
  std::string path;
  FileStamp stamp;
  long lines = 0;
  std::vector<BadTextListLine> bad;
  bool haveTexts = false;
  std::vector<std::string> texts;
};

// The most a check keeps of a text list's lines: a list of a thousand names is some 30,000 bytes.
constexpr std::size_t kKeptTextListBytes = 1024 * 1024;

// One line, chosen at random, of ownDir + "\" + listName; the file is created empty when it is
// missing, and an empty list gives the empty text. A dry run (dryRun) creates nothing: a missing
// list gives the empty text, with the errors its creation would raise; it checks every line the
// pick could take and reports the bad ones (then it picks the worst of them), reading the list and
// each line's file only when checked holds nothing for the list as it is now, and keeps what it
// found there; its random pick then comes from the lines kept (haveTexts) without a reading.
std::string PickRandomLine(const std::string& ownDir, const std::string& listName, bool dryRun,
                           CheckedTextList& checked);

}  // namespace telvo
