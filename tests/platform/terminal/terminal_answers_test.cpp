// Cursor-position reports picked out of what a terminal sends: whole, split over reads, and among
// typed keys, which are dropped; anything that only looks like a report is no report.
#include "platform/terminal/terminal_answers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace telvo {
namespace {

TEST(CountCursorReports, CountsWholeReportsAmongKeysAcrossReads) {
  const struct {
    const char* what;
    std::vector<std::string> reads;
    std::vector<int> counted;  // per read
  } kCases[] = {
      {"one report", {"\x1b[1;1R"}, {1}},
      {"two in one read", {"\x1b[12;40R\x1b[25;80R"}, {2}},
      {"split over three reads", {"\x1b[", "13;2", "7R"}, {0, 0, 1}},
      {"split after ESC", {"\x1b", "[2;3R"}, {0, 1}},
      {"typed keys around it", {"touch TYPED\r\x1b[A\x1b[5;6Rq\x1b"}, {1}},
      {"an arrow key is no report", {"\x1b[A\x1b[B"}, {0}},
      {"a cursor key with modifiers is none", {"\x1b[1;5A"}, {0}},
      {"no row", {"\x1b[;5R"}, {0}},
      {"no column", {"\x1b[5;R"}, {0}},
      {"one number", {"\x1b[5R"}, {0}},
      {"two semicolons", {"\x1b[1;2;3R"}, {0}},
      {"a new ESC starts again", {"\x1b[1;\x1b[2;2R"}, {1}},
      {"numbers too long", {"\x1b[1234567890123;1R"}, {0}},
      {"Esc typed, then a report", {"\x1b", "\x1b[3;3R"}, {0, 1}},
  };
  for (const auto& c : kCases) {
    TerminalAnswers answers;
    for (std::size_t i = 0; i < c.reads.size(); ++i)
      EXPECT_EQ(CountCursorReports(answers, c.reads[i]), c.counted[i]) << c.what << ", read " << i;
  }
}

}  // namespace
}  // namespace telvo
