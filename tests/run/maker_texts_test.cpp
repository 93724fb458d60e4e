// The maker's lines of the run screen and the closing banner: each fits its place.
#include "run/maker_texts.h"

#include <gtest/gtest.h>

#include <string>

namespace telvo {
namespace {

TEST(MakerTexts, FitTheirPlaces) {
  for (int year : {1994, 2026, 2099}) {
    EXPECT_EQ(MakerLine(year).size(), 33u) << MakerLine(year);
    EXPECT_EQ(BannerMakerLine(year).size(), 29u) << BannerMakerLine(year);
    EXPECT_NE(MakerLine(year).find(std::to_string(year)), std::string::npos);
    EXPECT_NE(BannerMakerLine(year).find(std::to_string(year)), std::string::npos);
  }
  for (const std::string& line : MakerContactLines()) {
    EXPECT_LE(line.size(), 35u) << line;
    EXPECT_FALSE(line.empty());
  }
}

}  // namespace
}  // namespace telvo
