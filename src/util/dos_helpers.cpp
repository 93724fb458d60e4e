// The pause, word splitting and character removal.
#include "util/dos_helpers.h"

#include "platform/time/pause.h"

namespace telvo {

namespace {

constexpr std::size_t kMaxWord = 256;

}  // namespace

void DELAY(int ms) {
  if (ms == 0) return;
  Pause(ms);
}

std::string NEXTWORD(std::string& text) {
  if (text.empty()) return {};
  std::size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos) return {};
  std::size_t end = text.find(' ', start);
  if (end == std::string::npos) end = text.size();
  if (end - start > kMaxWord) end = start + kMaxWord;
  std::string word = text.substr(start, end - start);
  const std::size_t length = text.size();
  if (end == length) {
    text.assign(length, ' ');
  } else {
    std::string rest = text.substr(end);
    text = rest + std::string(length - rest.size(), ' ');
  }
  return word;
}

void STRIPCHR(std::string& text, const std::string& set, int& count) {
  std::size_t n = text.size();
  if (text.empty() || set.empty()) {
    count = static_cast<int>(n);
    return;
  }
  for (char c : set) {
    while (n > 0) {
      std::size_t found = text.find(c);
      if (found == std::string::npos || found >= n) break;
      for (std::size_t i = found; i + 1 < n; ++i) text[i] = text[i + 1];
      --n;
    }
    if (n == 0) break;
  }
  count = static_cast<int>(n);
}

}  // namespace telvo
