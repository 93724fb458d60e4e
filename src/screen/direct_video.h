// Direct video output: attributes from colour pairs, text at a row and column, the screen
// dissolve and clear-to-end-of-screen. Rows and columns count from 1.
#pragma once

#include <string>

namespace telvo {

int MAKEATTR(int fg, int bg);
void CALCATTR(int fg, int bg, int& out);
void VPRINT(int row, int column, const std::string& text, int attr);
void DISSOLVE(int delay, int attr);
int CLREOS(int below, int attr);

}  // namespace telvo
