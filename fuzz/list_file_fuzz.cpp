// Fuzzes the reading of a list file (ReadListFile) against a small model: the targets are its
// first 25 lines, whole; the lines that could be targets are those and the non-empty lines
// after them; a target line over the line limit is "Line too long". The reader's buffer is 1 to
// 16 bytes.
#include <stdlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "line_model.h"
#include "platform/files/text_file.h"
#include "platform/process/run_error.h"
#include "run/command_line_parse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  std::string data = telvo::fuzz::InputBytes(bytes, size);
  telvo::lineReaderSettings.bufferSize = telvo::fuzz::TakeBufferSize(data);
  const std::string path = telvo::fuzz::WriteFuzzFile("GL.LST", data);
  const std::vector<std::string> lines = telvo::fuzz::ModelLines(data);

  telvo::ListFileTargets expected;
  bool tooLong = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i < expected.entries.size()) {
      expected.entries[i] = lines[i];
      tooLong = tooLong || lines[i].size() > telvo::kLineLimit;
      ++expected.lines;
    } else if (!lines[i].empty()) {
      ++expected.lines;
    }
  }

  try {
    const telvo::ListFileTargets list = telvo::ReadListFile(path);
    if (tooLong || list.entries != expected.entries || list.lines != expected.lines) abort();
  } catch (const telvo::RunError& error) {
    if (!tooLong || error.words.rfind("Line too long", 0) != 0) abort();
  }
  telvo::lineReaderSettings = {};
  return 0;
}
