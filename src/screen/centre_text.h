// Fits a text into a field: centred between blanks when shorter, cut when longer.
#pragma once

#include <string>

namespace telvo {

std::string CentreText(const std::string& text, int width);

}  // namespace telvo
