// Fuzzes the line reader against a plain model of the DOS line rules.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/text_file.h"

namespace {

// NULs are dropped; then CR LF, CR or a lone LF end a line; Ctrl-Z or the end of the data ends the
// last line, which exists only when something came after the last line end.
std::vector<std::string> ModelLines(const std::string& data) {
  std::vector<std::string> lines;
  std::string line;
  bool open = false;
  for (std::size_t i = 0; i < data.size(); ++i) {
    char c = data[i];
    if (c == 0x1A) break;
    if (c == '\0') continue;  // dropped before anything else is looked at
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      open = false;
      if (c == '\r') {
        std::size_t next = i + 1;
        while (next < data.size() && data[next] == '\0') ++next;
        if (next < data.size() && data[next] == '\n') i = next;
      }
    } else {
      open = true;
      line += c;
    }
  }
  if (open) lines.push_back(line);
  return lines;
}

std::string TempPath() {
  static std::string path = [] {
    char name[] = "/tmp/telvo-fuzz-XXXXXX";
    int fd = mkstemp(name);
    close(fd);
    return std::string(name);
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  std::string data(reinterpret_cast<const char*>(bytes), size);
  const std::string path = TempPath();
  FILE* out = std::fopen(path.c_str(), "wb");
  std::fwrite(data.data(), 1, data.size(), out);
  std::fclose(out);

  telvo::LineReader reader(path);
  std::vector<std::string> lines;
  std::string line;
  const std::size_t keep = size % 7;  // exercise the column limit too
  while (reader.ReadLine(line)) lines.push_back(line);
  if (lines != ModelLines(data)) abort();

  telvo::LineReader limited(path);
  std::size_t n = 0;
  const auto expected = ModelLines(data);
  while (limited.ReadLine(line, keep)) {
    if (n >= expected.size() || line != expected[n].substr(0, keep)) abort();
    ++n;
  }
  if (n != expected.size()) abort();
  return 0;
}
