// The journal's guard: the standard check value, continuation in pieces, and that any one
// changed byte changes it.
#include "util/crc64.h"

#include <gtest/gtest.h>

#include <string>

namespace telvo {
namespace {

TEST(Crc64, HasTheCheckValueOfCrc64Xz) {
  EXPECT_EQ(Crc64("123456789"), 0x995DC9BBDF1939FAULL);
  EXPECT_EQ(Crc64(""), 0u);
}

TEST(Crc64, ContinuesAcrossPieces) {
  const std::string text = "a journal is written in pieces of any size";
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    EXPECT_EQ(Crc64(text.substr(cut), Crc64(text.substr(0, cut))), Crc64(text)) << cut;
  }
}

TEST(Crc64, EveryChangedByteShows) {
  std::string text(600, '\0');  // a sector and more of zeros, as a power cut leaves them
  const std::uint64_t whole = Crc64(text);
  for (std::size_t at = 0; at < text.size(); ++at) {
    std::string changed = text;
    changed[at] = '\x01';
    EXPECT_NE(Crc64(changed), whole) << at;
  }
}

}  // namespace
}  // namespace telvo
