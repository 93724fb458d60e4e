// Start-of-message lines as the host finds them: at the start of the file and after a CR (its LF
// dropped), never after a LF alone; NULs dropped; past a Ctrl-Z; across the pieces it reads in.
#include "requests/start_of_message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace telvo {
namespace {

struct ScanCase {
  const char* name;
  std::string file;
  std::vector<std::pair<off_t, int>> found;  // offset, slot
};

void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }

class StartsOfMessagesCases : public ::testing::TestWithParam<ScanCase> {};

TEST_P(StartsOfMessagesCases, FindsWhatTheHostFinds) {
  const ScanCase& c = GetParam();
  test::TempDir dir;
  const std::string path = dir.Write("00005.MES", c.file).string();
  UpdateFile file(path, Access::kRead);
  std::vector<std::pair<off_t, int>> found;
  for (const StartOfMessage& start : StartsOfMessages(file))
    found.push_back({start.at, start.slot});
  EXPECT_EQ(found, c.found);
}

INSTANTIATE_TEST_SUITE_P(
    Files, StartsOfMessagesCases,
    ::testing::Values(
        ScanCase{"Empty", "", {}},
        ScanCase{"TwoMessages", "\x18SOM0\r\nhello\r\n\x18SOM1\r\nbye\r\n", {{0, 0}, {14, 1}}},
        ScanCase{"AfterACrAlone", "x\r\x18SOM4", {{2, 4}}},
        ScanCase{"NotAfterALoneLf", "x\n\x18SOM4\r\n", {}},
        ScanCase{"TheLfOfACrLfIsDropped", "x\r\n\x18SOM4", {{3, 4}}},
        ScanCase{"NulsAreDropped", std::string("x\r\0\n\0\x18S\0OM5", 11), {{5, 5}}},
        ScanCase{"PastACtrlZ", "\x18SOM0\r\n\x1A junk\r\n\x18SOM7\r\n", {{0, 0}, {15, 7}}},
        ScanCase{"WithoutASlotDigit", "\x18SOMX\r\n\x18SOM\r\n", {}},
        ScanCase{"InsideALine", "ab\x18SOM3\r\n", {}},
        ScanCase{"OnlyItsFirstCharactersCount", "\x18SOM9 and more\r\n", {{0, 9}}},
        ScanCase{"EmptyLinesBetween", "\r\n\r\n\r\x18SOM2", {{5, 2}}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(StartsOfMessages, AcrossThePiecesItReadsAndUpToAnEnd) {
  test::TempDir dir;
  // Start lines on both sides of the 64 KiB pieces, one split by the edge.
  std::string bytes(65536 - 3, 'x');
  bytes += "\r\n\x18SOM6\r\n" + std::string(70000, 'y') + "\r\x18SOM8";
  const std::string path = dir.Write("00005.MES", bytes).string();
  UpdateFile file(path, Access::kRead);
  const std::vector<StartOfMessage> all = StartsOfMessages(file);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].at, 65535);
  EXPECT_EQ(all[0].slot, 6);
  EXPECT_EQ(all[1].slot, 8);
  EXPECT_EQ(StartsOfMessages(file, all[1].at).size(), 1u);
  EXPECT_EQ(StartsOfMessages(file, all[1].at + 5).size(), 2u);
  EXPECT_EQ(StartsOfMessages(file, all[1].at + 4).size(), 1u);  // the digit lies beyond the end
}

}  // namespace
}  // namespace telvo
