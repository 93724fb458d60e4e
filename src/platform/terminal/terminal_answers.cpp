// Picking cursor-position reports out of the terminal's input.
#include "platform/terminal/terminal_answers.h"

namespace telvo {
namespace {

constexpr char kEscape = '\x1b';
// ESC [ and two numbers of at most five digits each with the ';' between them.
constexpr std::size_t kLongestReport = 2 + 5 + 1 + 5;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A report's body so far, after ESC [: digits, then ';' and digits.
bool EndsAReport(const std::string& partial) {
  const std::size_t semicolon = partial.find(';', 2);
  return semicolon != std::string::npos && semicolon > 2 && semicolon + 1 < partial.size() &&
         partial.find(';', semicolon + 1) == std::string::npos;
}

}  // namespace

int CountCursorReports(TerminalAnswers& answers, std::string_view bytes) {
  std::string& partial = answers.partial;
  int reports = 0;
  for (char c : bytes) {
    if (c == kEscape) {
      partial.assign(1, kEscape);
    } else if (partial.size() == 1) {
      if (c == '[')
        partial += c;
      else
        partial.clear();
    } else if (partial.size() >= 2) {
      if ((IsDigit(c) || c == ';') && partial.size() < kLongestReport) {
        partial += c;
      } else {
        if (c == 'R' && EndsAReport(partial)) ++reports;
        partial.clear();
      }
    }
  }
  return reports;
}

}  // namespace telvo
