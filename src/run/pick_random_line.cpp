// The random pick of a text-list line.
#include "run/pick_random_line.h"

#include <optional>
#include <random>
#include <vector>

#include "platform/files/dos_path.h"
#include "platform/files/input_file.h"
#include "platform/files/text_file.h"
#include "platform/process/run_error.h"
#include "platform/process/signals.h"
#include "platform/terminal/held_stderr.h"
#include "platform/terminal/notice.h"
#include "platform/time/local_time.h"
#include "requests/request_texts.h"
#include "run/command_line.h"

namespace telvo {

RandomPickSettings randomPickSettings;

namespace {

// Seeded from the time of day to the nanosecond that the clock gives, before every pick.
std::uint64_t PickSeed() {
  if (randomPickSettings.fixed) return randomPickSettings.seed;
  return static_cast<std::uint64_t>(SecondsSinceMidnight() * 1e9);
}

// One line of a text list that a pick cannot take: its number, from 1, and the error the real run
// would end with when it picked it.
struct BadLine {
  long number = 0;
  std::string line;
  RunError error{"", "", 0};
};

// The lines a pick chooses from, the first kTextListLines, each with the error the real run would
// end with when it picked it: a line too long to read whole, an empty name, or a name that opens
// no request text the way the request writer opens it.
std::vector<BadLine> BadLinesOf(const std::string& listPath, long& lines) {
  std::vector<BadLine> bad;
  LineReader list(listPath, kListFileLimit);
  std::string line;
  lines = 0;
  while (lines < kTextListLines) {
    try {
      if (!list.ReadWholeLine(line)) break;
      ++lines;
      if (line.empty()) {
        RaiseRunError("File not found",
                      "(an empty name picked from " + ResolveDosPath(listPath) + ")", kExitNoInput);
      }
      LineReader text(line, kRequestTextLimit);
    } catch (const RunError& error) {
      if (StopSignalNumber() != 0) throw;
      if (error.words.starts_with("Line too long")) ++lines;  // that line is read past
      bad.push_back({lines, line, error});
    }
  }
  return bad;
}

// The dry run's check of the list before its pick: every line that names no readable request text
// is reported, and the pick is the worst of them (the highest status, the first of equals), so that
// the dry run ends as the real run would when it picked that line. Nothing when every line reads:
// the pick is then random, as the real run's.
std::optional<std::string> CheckedPick(const std::string& listPath) {
  long lines = 0;
  const std::vector<BadLine> bad = BadLinesOf(listPath, lines);
  if (bad.empty()) return std::nullopt;
  const std::string shown = ResolveDosPath(listPath);
  const BadLine* worst = &bad.front();
  for (const BadLine& entry : bad) {
    ReportLine("telvo: dry run: " + shown + " line " + std::to_string(entry.number) +
               " names no readable file: " + entry.error.words +
               (entry.error.path.empty() ? "" : ": " + entry.error.path));
    if (entry.error.status > worst->error.status) worst = &entry;
  }
  ReportLine("telvo: dry run: " + std::to_string(bad.size()) + " of " + std::to_string(lines) +
             (lines == 1 ? " line" : " lines") + " of " + shown +
             (bad.size() == 1 ? " names" : " name") +
             " no readable file; the real run picks a line at random for each request, so "
             "this dry run picks line " +
             std::to_string(worst->number) + " and ends as the real run would with it");
  // A line too long to read whole stops the real run as it picks it.
  if (worst->error.words.starts_with("Line too long")) throw worst->error;
  return worst->line;
}

}  // namespace

long PickLineNumber(std::uint64_t seed, long n) {
  std::mt19937_64 generator(seed);
  const double r = static_cast<double>(generator() >> 11) * 0x1.0p-53;  // 0 <= r < 1
  const long k = static_cast<long>(r * static_cast<double>(n)) + 1;
  return k > n && n > 0 ? n : k;
}

std::string PickRandomLine(const RunContext& run, const std::string& listName) {
  const std::string path = run.ownDir + "\\" + listName;
  if (run.dryRun) {
    // The real run would create a missing list empty and pick from it: the empty text.
    if (!ExistsOrCouldBeCreated(ResolveDosPath(path))) {
      ReportNotice(
          "the text list " + ResolveDosPath(path) +
          " does not exist; the real run creates it empty, and a request picks an empty name "
          "from it");
      return {};
    }
    if (std::optional<std::string> pick = CheckedPick(path)) return *pick;
  } else if (CreateIfMissing(ResolveDosPath(path))) {  // a list that is there is only read
    ReportNotice(
        "the text list " + ResolveDosPath(path) +
        " did not exist and was just created empty; name an existing list after /T:, or write "
        "into this one the request-text files to pick from, one a line");
  }

  long n = 0;
  std::string line;
  {
    LineReader list(path, kListFileLimit);
    while (n < kTextListLines && list.ReadLine(line, 0)) ++n;
  }
  if (n == 0) return {};
  const long k = PickLineNumber(PickSeed(), n);
  LineReader list(path, kListFileLimit);
  for (long i = 1; i <= k; ++i) {
    if (!(i < k ? list.ReadLine(line, 0) : list.ReadWholeLine(line)))
      return {};  // the list shrank between the two readings
  }
  return line;
}

}  // namespace telvo
