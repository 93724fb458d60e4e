// The UTF-8 decoder at the edges of well-formed UTF-8: the first and last code points of each
// length, the overlong forms, surrogates and code points past 10FFFF just beyond them, stray and
// missing continuation bytes; and a character decoded byte by byte across pieces.
#include "platform/terminal/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace telvo {
namespace {

TEST(Utf8CharacterAt, WellFormedAndMalformedSequences) {
  struct Case {
    std::string bytes;
    char32_t code;
    std::size_t length;  // 0: malformed
  };
  const Case cases[] = {
      {"A", 0x41, 1},
      {std::string(1, '\0'), 0, 1},
      {"\x7F", 0x7F, 1},
      {"\xC2\x80", 0x80, 2},
      {"\xDF\xBF", 0x7FF, 2},
      {"\xE0\xA0\x80", 0x800, 3},
      {"\xED\x9F\xBF", 0xD7FF, 3},
      {"\xEE\x80\x80", 0xE000, 3},
      {"\xEF\xBF\xBF", 0xFFFF, 3},
      {"\xF0\x90\x80\x80", 0x10000, 4},
      {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
      {"\xE2\x98\x83!", 0x2603, 3},  // what follows the character is not part of it
      {"\x80", 0, 0},                // a continuation byte alone
      {"\xBF\x80", 0, 0},
      {"\xC0\x80", 0, 0},  // overlong forms
      {"\xC1\xBF", 0, 0},
      {"\xE0\x9F\xBF", 0, 0},
      {"\xF0\x8F\xBF\xBF", 0, 0},
      {"\xED\xA0\x80", 0, 0},      // a surrogate
      {"\xF4\x90\x80\x80", 0, 0},  // past 10FFFF
      {"\xF5\x80\x80\x80", 0, 0},
      {"\xFF", 0, 0},
      {"\xC3", 0, 0},  // cut short by the end of the text
      {"\xE2\x98", 0, 0},
      {"\xC3"
       "A",
       0, 0},  // a continuation byte missing
      {"\xE2\x98"
       "A",
       0, 0},
  };
  for (const Case& c : cases) {
    const Utf8Character got = Utf8CharacterAt(c.bytes, 0);
    EXPECT_EQ(got.length, c.length) << testing::PrintToString(c.bytes);
    if (c.length != 0) {
      EXPECT_EQ(got.code, c.code) << testing::PrintToString(c.bytes);
    }
  }
  EXPECT_EQ(Utf8CharacterAt("ab\xC3\xA9", 2).code, 0xE9u);  // from a place inside the text
  EXPECT_EQ(Utf8CharacterAt("ab", 2).length, 0u);           // at the end: none
}

TEST(TakeUtf8Byte, FollowsACharacterAcrossPiecesAndStartsAfreshAfterABadByte) {
  Utf8Decoder decoder;
  EXPECT_EQ(TakeUtf8Byte(decoder, 0xF0), Utf8Step::kMore);
  EXPECT_EQ(TakeUtf8Byte(decoder, 0x9F), Utf8Step::kMore);
  EXPECT_EQ(TakeUtf8Byte(decoder, 0x98), Utf8Step::kMore);
  EXPECT_EQ(TakeUtf8Byte(decoder, 0x80), Utf8Step::kCharacter);
  EXPECT_EQ(decoder.code, 0x1F600u);
  EXPECT_EQ(TakeUtf8Byte(decoder, 0xE2), Utf8Step::kMore);
  EXPECT_EQ(TakeUtf8Byte(decoder, 0x41), Utf8Step::kMalformed);
  EXPECT_EQ(decoder.pendingBytes, 0);
  EXPECT_EQ(TakeUtf8Byte(decoder, 0x41), Utf8Step::kCharacter);
  EXPECT_EQ(decoder.code, 0x41u);
}

}  // namespace
}  // namespace telvo
