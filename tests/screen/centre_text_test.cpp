// Fitting a text into a field of a given width, centred.
#include "screen/centre_text.h"

#include <gtest/gtest.h>

#include <string>

namespace telvo {
namespace {

TEST(CentreText, FitsTextsIntoAField) {
  struct Case {
    std::string text;
    int width;
    std::string fitted;
  };
  const std::string ten = "0123456789";
  for (const Case& c : {Case{ten, 75, std::string(32, ' ') + ten + std::string(33, ' ')},
                        Case{ten, 10, ten}, Case{ten + "abcde", 10, ten}, Case{"", 5, "     "},
                        Case{"abc", 0, ""}, Case{"abc", -4, ""}, Case{"ab", 5, " ab  "}}) {
    EXPECT_EQ(CentreText(c.text, c.width), c.fitted) << c.text << "/" << c.width;
  }
}

}  // namespace
}  // namespace telvo
