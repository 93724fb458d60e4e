// Fuzzes the line reader against a plain model of the DOS line rules, with its usual buffer and
// with a buffer of 1 to 16 bytes, so that line ends, NULs and Ctrl-Z fall at refills.
#include <stdlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "line_model.h"
#include "platform/files/text_file.h"

namespace {

// Reads the file three ways (whole lines, lines cut to keep bytes, pieces of room bytes) and
// aborts when any differs from the model.
void CheckReadings(const std::string& path, const std::vector<std::string>& expected,
                   std::size_t keep, std::size_t room) {
  std::string line;
  std::vector<std::string> lines;
  telvo::LineReader whole(path);
  while (whole.ReadLine(line)) lines.push_back(line);
  if (lines != expected) abort();

  telvo::LineReader limited(path);
  std::size_t n = 0;
  while (limited.ReadLine(line, keep)) {
    if (n >= expected.size() || line != expected[n].substr(0, keep)) abort();
    ++n;
  }
  if (n != expected.size()) abort();

  telvo::LineReader pieces(path);
  lines.clear();
  std::string joined;
  bool lineEnded = false;
  while (pieces.ReadLinePart(line, room, lineEnded)) {
    if (line.size() > room) abort();
    joined += line;
    if (lineEnded) {
      lines.push_back(joined);
      joined.clear();
    }
  }
  if (!joined.empty() || lines != expected) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  std::string data = telvo::fuzz::InputBytes(bytes, size);
  const std::size_t tinyBuffer = telvo::fuzz::TakeBufferSize(data);
  const std::string path = telvo::fuzz::WriteFuzzFile("lines.txt", data);
  const std::vector<std::string> expected = telvo::fuzz::ModelLines(data);
  const std::size_t keep = size % 7;      // exercise the column limit too
  const std::size_t room = size % 5 + 1;  // and pieces of a line

  telvo::lineReaderSettings = {};
  CheckReadings(path, expected, keep, room);
  telvo::lineReaderSettings.bufferSize = tinyBuffer;
  CheckReadings(path, expected, keep, room);
  telvo::lineReaderSettings = {};
  return 0;
}
