// Framed windows: frame styles, divider layouts, shadows, opening animations and titles.
#pragma once

#include <string>

namespace telvo {

void DrawWindow(int top, int left, int bottom, int right, int fore, int back, int layout, int style,
                int shadow, int explode, const std::string& title);

unsigned VideoSegment();                  // 0xB800 on this platform's colour screen
int CellForeground(int row, int column);  // 0 to 15, 16 to 31 when the cell blinks

}  // namespace telvo
