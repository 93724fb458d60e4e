// The parse of a target address: its key for the node list and the net and node numbers its
// message record carries (the record's own test, through a whole request, checks they land).
#include "requests/target_address.h"

#include <gtest/gtest.h>

namespace telvo {
namespace {

struct AddressCase {
  std::string words;
  std::string key;
  int net, node;
};

void PrintTo(const AddressCase& c, std::ostream* os) { *os << "\"" << c.words << "\""; }

class TargetAddresses : public ::testing::TestWithParam<AddressCase> {};

TEST_P(TargetAddresses, KeyNetAndNodeAsTheRecordReadsThem) {
  const AddressCase& c = GetParam();
  const TargetAddress target = ParseTargetAddress(c.words);
  EXPECT_EQ(target.words, c.words);
  EXPECT_EQ(target.key, c.key);
  EXPECT_EQ(target.net, c.net);
  EXPECT_EQ(target.node, c.node);
}

INSTANTIATE_TEST_SUITE_P(
    Words, TargetAddresses,
    ::testing::Values(
        AddressCase{"123/045", "123/045", 123, 45},
        // Blanks stay in the words: the net is read from " 12".
        AddressCase{" 123/045", "123/045", 12, 45}, AddressCase{"123/045  ", "123/045", 123, 5},
        AddressCase{"123/045 ", "123/045", 123, 45}, AddressCase{"12/34", "12/34", 12, 0},
        AddressCase{"1/2", "1/2", 1, 1}, AddressCase{"123/04", "123/04", 123, 0},
        AddressCase{"       ", "", 0, 0},  // seven blanks: 000/000
        AddressCase{"      ", "", 0, 0}, AddressCase{"", "", 0, 0},
        AddressCase{"ABC/DEF", "ABC/DEF", 0, 0}, AddressCase{"-12/+34", "-12/+34", -12, 34},
        AddressCase{"/N:BOARDS.LST", "/N:BOARDS.LST", 0, 0},
        AddressCase{"\t12/345", "\t12/345", 12, 345}));

}  // namespace
}  // namespace telvo
