// The random pick of a text-list line.
#include "run/pick_random_line.h"

#include <optional>
#include <random>
#include <vector>

#include "platform/files/dos_path.h"
#include "platform/files/file_probe.h"
#include "platform/files/input_file.h"
#include "platform/files/text_file.h"
#include "platform/process/run_error.h"
#include "platform/process/signals.h"
#include "platform/terminal/held_stderr.h"
#include "platform/terminal/notice.h"
#include "platform/time/local_time.h"
#include "requests/request_texts.h"
#include "run/command_line_parse.h"

namespace telvo {

RandomPickSettings randomPickSettings;

namespace {

// Seeded from the time of day to the nanosecond that the clock gives, before every pick.
std::uint64_t PickSeed() {
  if (randomPickSettings.fixed) return randomPickSettings.seed;
  return static_cast<std::uint64_t>(SecondsSinceMidnight() * 1e9);
}

// The lines a pick chooses from, the first kTextListLines, each with the error the real run would
// end with when it picked it: a line too long to read whole, an empty name, or a name that opens
// no request text the way the request writer opens it.
CheckedTextList BadLinesOf(const std::string& listPath) {
  CheckedTextList checked;
  std::vector<BadTextListLine>& bad = checked.bad;
  long& lines = checked.lines;
  LineReader list(listPath, kListFileLimit);
  checked.path = list.path();
  checked.stamp = list.stamp();
  std::string line;
  std::size_t kept = 0;
  checked.haveTexts = true;
  while (lines < kTextListLines) {
    try {
      if (!list.ReadWholeLine(line)) break;
      ++lines;
      kept += line.size();
      checked.haveTexts = checked.haveTexts && kept <= kKeptTextListBytes;
      if (checked.haveTexts) checked.texts.push_back(line);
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
  checked.haveTexts = checked.haveTexts && bad.empty();
  if (!checked.haveTexts) checked.texts.clear();
  return checked;
}

// Whether checked holds the check of the list at its Linux path now: the same regular file,
// unchanged since it was read.
bool CheckStands(const std::string& path, const CheckedTextList& checked) {
  return checked.stamp.valid && checked.path == path && StampOf(path) == checked.stamp;
}

// Checks the list at listPath anew into checked, kept there for the next pick when the list is a
// regular file (a FIFO's stamp does not tell what it holds next).
void CheckAnew(const std::string& listPath, CheckedTextList& checked) {
  checked = BadLinesOf(listPath);
  if (!IsRegularFile(listPath)) checked.stamp = {};
}

// The dry run's check of the list before its pick: every line that names no readable request text
// is reported, and the pick is the worst of them (the highest status, the first of equals), so that
// the dry run ends as the real run would when it picked that line. Nothing when every line reads:
// the pick is then random, as the real run's.
// The list (listPath, its Linux path shown) is checked anew unless kept holds that checked stands.
std::optional<std::string> CheckedPick(const std::string& listPath, const std::string& shown,
                                       bool kept, CheckedTextList& checked) {
  if (!kept) CheckAnew(listPath, checked);
  const std::vector<BadTextListLine>& bad = checked.bad;
  const long lines = checked.lines;
  if (bad.empty()) return std::nullopt;
  const BadTextListLine* worst = &bad.front();
  for (const BadTextListLine& entry : bad) {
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

std::string PickRandomLine(const std::string& ownDir, const std::string& listName, bool dryRun,
                           CheckedTextList& checked) {
  const std::string path = ownDir + "\\" + listName;
  if (dryRun) {
    const std::string resolved = ResolveDosPath(path);
    const bool kept = CheckStands(resolved, checked);
    // The real run would create a missing list empty and pick from it: the empty text.
    if (!kept && !ExistsOrCouldBeCreated(resolved)) {
      ReportNotice(
          "the text list " + resolved +
          " does not exist; the real run creates it empty, and a request picks an empty name "
          "from it");
      return {};
    }
    if (std::optional<std::string> pick = CheckedPick(path, resolved, kept, checked)) return *pick;
    // Every line reads: the pick is random, from the lines the check read of the list as it is.
    if (checked.haveTexts) {
      const long n = static_cast<long>(checked.texts.size());
      if (n == 0) return {};
      return checked.texts[static_cast<std::size_t>(PickLineNumber(PickSeed(), n) - 1)];
    }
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
