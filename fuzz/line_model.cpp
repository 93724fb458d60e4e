// The DOS line rules as a plain model, byte by byte.
#include "line_model.h"

namespace telvo::fuzz {

std::vector<std::string> ModelLines(const std::string& data) {
  std::vector<std::string> lines;
  std::string line;
  bool open = false;
  for (std::size_t i = 0; i < data.size(); ++i) {
    const char c = data[i];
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

}  // namespace telvo::fuzz
