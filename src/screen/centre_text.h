// Fits a text into a field: centred between blanks when shorter, cut when longer.
#pragma once

#include <string>

namespace telvo {

// The text in a field of width characters: centred between blanks, the odd blank on the right,
// when shorter; its first width characters when longer; empty for a width of 0 or less.
std::string CentreText(const std::string& text, int width);

}  // namespace telvo
