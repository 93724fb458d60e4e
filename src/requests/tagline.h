// The program's maker and the tagline that closes every request message: the one place that
// names the maker and the first year of the program.
#pragma once

#include <string>

namespace telvo {

// The maker's name as the tagline and the closing banner give it.
inline constexpr const char* kMakerName = "Orrin Telvane";
// The year the program first came out; the year range runs from it to the system date's year.
inline constexpr int kFirstYear = 1994;

// "1994-2026" for the year 2026.
std::string YearRange(int year);

// The last line of every request message, for example (with the version "1.05" and E1 hex):
// " * TELVO v1.05ß * (C) 1994-2026 Orrin Telvane".
std::string Tagline(const std::string& versionText, int year);

}  // namespace telvo
