// The random pick of a text-list line.
#include "run/pick_random_line.h"

#include <random>

#include "platform/dos_path.h"
#include "platform/input_file.h"
#include "platform/local_time.h"
#include "platform/text_file.h"
#include "run/command_line.h"

namespace telvo {

RandomPickSettings randomPickSettings;

namespace {

// Seeded from the time of day to the nanosecond that the clock gives, before every pick.
std::uint64_t PickSeed() {
  if (randomPickSettings.fixed) return randomPickSettings.seed;
  return static_cast<std::uint64_t>(SecondsSinceMidnight() * 1e9);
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
    if (!ExistsOrCouldBeCreated(ResolveDosPath(path))) return {};
  } else {
    CreateIfMissing(ResolveDosPath(path));  // a list that is there is only read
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
