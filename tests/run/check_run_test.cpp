// The AREA words of --check in-process: which are area numbers and which are directories. The
// whole check, its lines and statuses are tested on build/telvo in tests/e2e/check_test.cpp.
#include "run/check_run.h"

#include <gtest/gtest.h>

#include <string>

namespace telvo::test {
namespace {

TEST(CheckRunWords, NumbersAreShortAndHoldNoPathCharacters) {
  for (const char* number : {"01", "1", "7 ", "AB", "99"}) {
    EXPECT_TRUE(IsAreaNumberWord(number)) << number;
  }
  for (const char* directory :
       {"", "./01", "MAIN", "001", "C:", "\\1", "1/", "/srv/gt/MAIN", "C:\\GT\\MAIN"}) {
    EXPECT_FALSE(IsAreaNumberWord(directory)) << directory;
  }
}

}  // namespace
}  // namespace telvo::test
