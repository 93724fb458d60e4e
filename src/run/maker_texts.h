// The maker's texts on the run screen and the closing banner. The maker's name and first year
// are the request writer's (requests/tagline.h), so the screens and the messages agree.
#pragma once

#include <array>
#include <string>

namespace telvo {

// Row 19 of the run screen, 33 characters: "Copyright 1994-2026 Orrin Telvane".
std::string MakerLine(int year);

// Row 10 of the closing banner, 29 characters: "Copr. 1994-2026 Orrin Telvane".
std::string BannerMakerLine(int year);

// Rows 12, 14 and 16 of the closing banner: the author, the maker's board and its telephone
// line, at most 35 characters each.
std::array<std::string, 3> MakerContactLines();

}  // namespace telvo
