// Texts for the terminal that mix UTF-8 paths with code page 437 bytes from host files.
#include <gtest/gtest.h>

#include "platform/transcript.h"

namespace telvo {
namespace {

TEST(PrintableText, KeepsUtf8AndMapsEverythingElseToGlyphs) {
  struct Case {
    std::string text;
    std::string shown;
  };
  for (const Case& c : {
           Case{"plain /srv/gt/NODELIST.BBS", "plain /srv/gt/NODELIST.BBS"},
           Case{"/home/jos\xC3\xA9/gt", "/home/jos\xC3\xA9/gt"},  // é in UTF-8 stays
           Case{"a\x1B[2J", "a\xE2\x86\x90[2J"},                  // ESC shows as ←
           Case{"\x7F", "\xE2\x8C\x82"},                          // DEL shows as ⌂
           Case{"\x9B"
                "2J",
                "\xC2\xA2"
                "2J"},                                // a lone 9B is CP437 ¢
           Case{"\xC2\x9B", "\xE2\x94\xAC\xC2\xA2"},  // UTF-8 CSI (C1): ┬¢
           Case{"\x82", "\xC3\xA9"},                  // CP437 é
           Case{"\xE2\x82", "\xCE\x93\xC3\xA9"},      // cut sequence: Γé
           Case{"\xC0\xAF", "\xE2\x94\x94\xC2\xBB"},  // overlong: └»
           Case{std::string(1, '\0'), " "},      // NUL shows as a blank
       }) {
    EXPECT_EQ(PrintableText(c.text), c.shown) << c.text;
  }
}

}  // namespace
}  // namespace telvo
