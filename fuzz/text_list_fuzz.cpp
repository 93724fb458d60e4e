// Fuzzes the pick of a text-list line (PickRandomLine) against a small model: with a fixed seed
// the pick is line k, from 1 to n, of the first n = min(lines, 1000) lines, given whole; an
// empty list gives the empty text. A dry run picks the same, unless one of those lines names no
// readable file: then it picks such a line (the worst), as its pre-flight check says. The
// reader's buffer is 1 to 16 bytes.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "line_model.h"
#include "platform/files/dos_path.h"
#include "platform/files/text_file.h"
#include "platform/process/run_error.h"
#include "run/pick_random_line.h"

namespace {

// Whether the DOS path names a file (not a directory) that opens for reading now: the model of a
// line that names a request text the dry run can read.
bool ModelReadable(const std::string& dosPath) {
  std::string path;
  try {
    path = telvo::ResolveDosPath(dosPath);
  } catch (const telvo::RunError&) {
    return false;
  }
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat info {};
  const bool readable = fstat(fd, &info) == 0 && !S_ISDIR(info.st_mode);
  close(fd);
  return readable;
}

}  // namespace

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

  const std::string ownDir = telvo::fuzz::FuzzDirectory();
  telvo::randomPickSettings = {true, seed};
  bool anyTooLong = false;
  for (long i = 0; i < n; ++i) anyTooLong = anyTooLong || lines[i].size() > telvo::kLineLimit;
  // A line the dry run may pick in place of the random one: one of the first n that names no
  // request text it can read.
  const auto isBadLine = [&](const std::string& picked) {
    const auto end = lines.begin() + n;
    return std::find(lines.begin(), end, picked) != end &&
           (picked.empty() || !ModelReadable(picked));
  };
  for (const bool dryRun : {false, true}) {
    telvo::CheckedTextList checked;
    try {
      const std::string picked = telvo::PickRandomLine(ownDir, "texts.lst", dryRun, checked);
      if (tooLong && !dryRun) abort();
      if (picked != expected && !(dryRun && isBadLine(picked))) abort();
    } catch (const telvo::RunError& error) {
      if (error.words.rfind("Line too long", 0) != 0) abort();
      if (!(dryRun ? anyTooLong : tooLong)) abort();
    }
  }
  telvo::randomPickSettings = {};
  telvo::lineReaderSettings = {};
  return 0;
}
