// The shared text rules: case, blanks, columns, digits, centring.
#include "util/text_rules.h"

#include "util/dos_helpers.h"

namespace telvo {

std::string UpperAtoZ(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

std::string TrimBlanks(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  // The find_first_not_of test has already returned for a text of blanks alone, so
  // find_last_not_of surely finds a character here.
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string TrimTrailingBlanks(const std::string& text) {
  const std::size_t last = text.find_last_not_of(' ');
  return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

std::string LineColumns(const std::string& line, std::size_t first, std::size_t last) {
  // Columns count from 1, so first must be at least 1. A line of 10 characters asked for columns 8
  // to 12 gives its last three.
  if (first > line.size()) return {};
  return line.substr(first - 1, last - first + 1);
}

std::string StripAndTrim(std::string text, const std::string& set) {
  int count = 0;
  STRIPCHR(text, set, count);
  // STRIPCHR keeps the length and leaves stale characters past count. Without this cut they would
  // come back in the result.
  text.resize(static_cast<std::size_t>(count));
  return TrimBlanks(text);
}

int DigitValue(const std::string& text) {
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    // Tested before the multiplication, so value stays at 999999 or less and cannot overflow:
    // "1234567" gives 123456.
    if (value > 99999) break;  // dates only: no more digits matter
    value = value * 10 + (c - '0');
  }
  return value;
}

int CentredColumn(const std::string& text, int centre) {
  return centre - static_cast<int>(text.size()) / 2;
}

std::string ShellWord(const std::string& path) {
  const bool plain = !path.empty() && path.find_first_not_of(
                                          "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                          "0123456789/._-+,:@") == std::string::npos;
  if (plain) return path;
  std::string quoted = "'";
  // A single-quoted shell word cannot hold a quote, so each one closes the word, adds an escaped
  // quote and reopens it: it's becomes 'it'\''s'.
  for (const char ch : path) quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return quoted + "'";
}

}  // namespace telvo
