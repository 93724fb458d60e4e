// The notice line: its prefix, its words made printable, and the code page 437 form the plain
// transcript takes, which gives back every glyph it was made from.
#include "platform/terminal/notice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/terminal/cp437.h"
#include "platform/terminal/transcript.h"

namespace telvo {
namespace {

TEST(Notice, LineIsThePrefixAndThePrintableWords) {
  EXPECT_EQ(NoticeLine("target 700/12 matches no line"),
            "telvo: notice: target 700/12 matches no line");
  // A control character of a word from the command line shows as its glyph, never raw.
  EXPECT_EQ(NoticeLine("target 123/\t045"), "telvo: notice: target 123/\u25CB045");
  EXPECT_EQ(NoticeLine("path /srv/\u202E"), "telvo: notice: path /srv/<U+202E>");
}

TEST(Notice, TranscriptFormGivesBackEveryGlyph) {
  // Code 0 shows as a blank, which comes back as the blank 20 hex.
  for (int code = 1; code < 256; ++code) {
    const std::string glyph(Cp437Utf8(static_cast<std::uint8_t>(code)));
    EXPECT_EQ(Utf8ToCp437(glyph), std::string(1, static_cast<char>(code))) << code;
  }
  const std::string line = NoticeLine("request text /srv/T\u00C9LVO/telvo.msg reads as UTF-8");
  EXPECT_EQ(Cp437ToUtf8Line(Utf8ToCp437(line)), line);
  EXPECT_EQ(Utf8ToCp437("snowman \u2603, emoji \U0001F600"), "snowman ?, emoji ?");
}

}  // namespace
}  // namespace telvo
