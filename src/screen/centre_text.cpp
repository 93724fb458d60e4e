// Fits a text into a field of a given width.
#include "screen/centre_text.h"

namespace telvo {

std::string CentreText(const std::string& text, int width) {
  if (width <= 0) return {};
  const std::size_t field = static_cast<std::size_t>(width);
  if (text.size() >= field) return text.substr(0, field);
  std::string fitted(field, ' ');
  fitted.replace((field - text.size()) / 2, text.size(), text);
  return fitted;
}

}  // namespace telvo
