// Telling a UTF-8 text from a code page 437 one: each text whole and cut into pieces at every
// byte, so that a character split between two pieces is still read whole.
#include "util/utf8_reading.h"

#include <gtest/gtest.h>

#include <string>

namespace telvo {
namespace {

// Feeds byte strings to ReadUtf8 and asks ReadsAsUtf8BeyondAscii for the verdict. The state
// between calls lives in a Utf8Reading, so a text may come in one piece or several, in order, and
// must be judged the same. Malformed sequences, and texts without any character beyond ASCII, give
// false.
struct Utf8Case {
  std::string name;
  std::string text;
  bool readsAsUtf8BeyondAscii;
};

TEST(Utf8Reading, TellsUtf8FromCodePage437InOnePieceOrTwo) {
  // Some literals are split before "e" because a hex escape takes in all hex digits that follow:
  // \x9F and e would otherwise be read as one number.
  for (const Utf8Case& c : std::initializer_list<Utf8Case>{
           {"empty", "", false},
           {"ascii only", "Hello Sysop,\r\n", false},
           {"German in UTF-8",
            "Gr\xC3\xBC\xC3\x9F"
            "e",
            true},
           {"en dash in UTF-8", "a \xE2\x80\x93 b", true},
           {"four-byte character", "\xF0\x9F\x98\x80", true},
           {"largest code point", "\xF4\x8F\xBF\xBF", true},
           {"code page 437 box", "\xDA\xC4\xC4\xBF \xB3 x \xB3", false},
           {"code page 437 umlaut",
            "Gr\x81\xE1"
            "e",
            false},
           {"lone continuation byte", "a\x80", false},
           {"cut at the end", "Gr\xC3", false},
           {"overlong slash", "\xC0\xAF", false},
           {"overlong three bytes", "\xE0\x80\xAF", false},
           {"surrogate", "\xED\xA0\x80", false},
           {"past 10FFFF", "\xF4\x90\x80\x80", false},
           {"UTF-8 then code page 437", "\xC3\xBC \xB3", false},
       }) {
    Utf8Reading whole;
    ReadUtf8(whole, c.text);
    EXPECT_EQ(ReadsAsUtf8BeyondAscii(whole), c.readsAsUtf8BeyondAscii) << c.name;
    // The cuts run from 0 to the full size, so an empty first or second piece is tried too. For
    // the en dash, cut 3 leaves E2 in one piece and 80 93 in the next.
    for (std::size_t cut = 0; cut <= c.text.size(); ++cut) {
      Utf8Reading pieces;
      ReadUtf8(pieces, std::string_view(c.text).substr(0, cut));
      ReadUtf8(pieces, std::string_view(c.text).substr(cut));
      EXPECT_EQ(ReadsAsUtf8BeyondAscii(pieces), c.readsAsUtf8BeyondAscii)
          << c.name << " cut at " << cut;
    }
  }
}

}  // namespace
}  // namespace telvo
