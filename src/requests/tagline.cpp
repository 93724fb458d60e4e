// The maker's tagline of the request messages.
#include "requests/tagline.h"

namespace telvo {

std::string YearRange(int year) { return std::to_string(kFirstYear) + "-" + std::to_string(year); }

std::string Tagline(const std::string& versionText, int year) {
  return " * TELVO v" + versionText + " * (C) " + YearRange(year) + " " + kMakerName;
}

}  // namespace telvo
