// The maker's texts on the run screen and the closing banner.
#include "run/maker_texts.h"

#include "requests/tagline.h"

namespace telvo {

std::string MakerLine(int year) { return "Copyright " + YearRange(year) + " " + kMakerName; }

std::string BannerMakerLine(int year) { return "Copr. " + YearRange(year) + " " + kMakerName; }

std::array<std::string, 3> MakerContactLines() {
  return {std::string("Written by ") + kMakerName, "Board: Lantern Rock BBS, 999/001",
          "Data line: (802) 555-0142, 24 hrs"};
}

}  // namespace telvo
