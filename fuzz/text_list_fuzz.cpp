// Fuzzes the pick of a text-list line (PickRandomLine) against a small model: with a fixed seed
// the pick is line k, from 1 to n, of the first n = min(lines, 1000) lines, given whole; an
// empty list gives the empty text; a dry run picks the same. The reader's buffer is 1 to 16
// bytes.
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "line_model.h"
#include "platform/run_error.h"
#include "platform/text_file.h"
#include "run/pick_random_line.h"
#include "run/run_context.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  std::string data = telvo::fuzz::InputBytes(bytes, size);
  telvo::lineReaderSettings.bufferSize = telvo::fuzz::TakeBufferSize(data);
  std::uint64_t seed = 0;
  for (int i = 0; i < 8; ++i) seed = seed << 8 | telvo::fuzz::TakeByte(data);
  telvo::fuzz::WriteFuzzFile("TEXTS.LST", data);
  const std::vector<std::string> lines = telvo::fuzz::ModelLines(data);

  const long n = std::min<long>(static_cast<long>(lines.size()), telvo::kTextListLines);
  const long k = telvo::PickLineNumber(seed, n);
  if (n > 0 && (k < 1 || k > n)) abort();
  const std::string expected = n == 0 ? std::string() : lines[static_cast<std::size_t>(k - 1)];
  const bool tooLong = expected.size() > telvo::kLineLimit;

  telvo::RunContext run;
  run.ownDir = telvo::fuzz::FuzzDirectory();
  telvo::randomPickSettings = {true, seed};
  for (const bool dryRun : {false, true}) {
    run.dryRun = dryRun;
    try {
      if (tooLong || telvo::PickRandomLine(run, "texts.lst") != expected) abort();
    } catch (const telvo::RunError& error) {
      if (!tooLong || error.words.rfind("Line too long", 0) != 0) abort();
    }
  }
  telvo::randomPickSettings = {};
  telvo::lineReaderSettings = {};
  return 0;
}
