// The journal's guard: the standard check values, continuation in pieces of any size and
// alignment, and that any one changed byte changes it.
#include "util/crc64.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>

namespace telvo {
namespace {

// CRC-64/XZ one bit at a time, straight from its definition: the oracle for long inputs.
std::uint64_t BitwiseCrc64(std::string_view bytes, std::uint64_t crc = 0) {
  crc = ~crc;
  for (const char c : bytes) {
    crc ^= static_cast<unsigned char>(c);
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc & 1) != 0 ? (crc >> 1) ^ 0xC96C5795D7870F42ULL : crc >> 1;
    }
  }
  return ~crc;
}

TEST(Crc64, HasTheCheckValuesOfCrc64Xz) {
  // The check values xz --check=crc64 writes into a block for these texts.
  const struct {
    std::string text;
    std::uint64_t crc;
  } cases[] = {
      {"", 0},
      {"a", 0x330284772E652B05ULL},
      {"123456789", 0x995DC9BBDF1939FAULL},
      {"The quick brown fox jumps over the lazy dog", 0x5B5EB8C2E54AA1C4ULL},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Crc64(c.text), c.crc) << c.text;
    EXPECT_EQ(BitwiseCrc64(c.text), c.crc) << c.text;
  }
}

TEST(Crc64, ContinuesAcrossPieces) {
  const std::string text = "a journal is written in pieces of any size";
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    EXPECT_EQ(Crc64(text.substr(cut), Crc64(text.substr(0, cut))), Crc64(text)) << cut;
  }
}

TEST(Crc64, LongTextsAtEveryAlignmentAgreeWithTheDefinition) {
  // Long enough for the many-bytes-at-a-time paths; starts and lengths off every alignment.
  std::mt19937 random(7);
  std::string text(70000, '\0');
  for (char& c : text) c = static_cast<char>(random());
  const std::uint64_t whole = BitwiseCrc64(text);
  EXPECT_EQ(Crc64(text), whole);
  for (std::size_t start = 0; start < 16; ++start) {
    for (const std::size_t length : {1UL, 7UL, 15UL, 16UL, 17UL, 63UL, 64UL, 65UL, 4099UL}) {
      const std::string_view piece = std::string_view(text).substr(start, length);
      EXPECT_EQ(Crc64(piece), BitwiseCrc64(piece)) << start << " " << length;
    }
  }
  // A text written in uneven pieces, each continuing from the CRC before it.
  std::uint64_t crc = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = std::min<std::size_t>(random() % 9000, text.size() - at);
    crc = Crc64(std::string_view(text).substr(at, length), crc);
    at += length;
  }
  EXPECT_EQ(crc, whole);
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
