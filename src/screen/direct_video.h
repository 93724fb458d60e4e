// Direct video output: attributes from colour pairs, text at a row and column, the screen
// dissolve and clear-to-end-of-screen. Rows and columns count from 1.
#pragma once

#include <string>

namespace telvo {

// The attribute byte of a colour pair: (bg AND 15) x 16, plus 128 when fg AND 16 (blinking),
// plus fg AND 15. (8, 7) gives 0x78, dark grey on light grey.
int MAKEATTR(int fg, int bg);

// The same attribute as MAKEATTR, stored in out.
void CALCATTR(int fg, int bg, int& out);

// Writes text into the screen's cells from (row, column) on, in attr (its low byte), or keeping
// each cell's attribute when attr is negative. A row or column outside the screen is moved to
// its nearest edge; a text longer than the row goes on in the next row. The cursor stays.
void VPRINT(int row, int column, const std::string& text, int attr);

// Blanks every cell of the screen in attr, in eight interleaved passes (kDissolvePhases), each
// after a pause of delay milliseconds.
void DISSOLVE(int delay, int attr);

// Blanks the cursor's row from the cursor to the right edge and, when below is not 0, every row
// under it, in attr, or in the attribute of the cell under the cursor when attr is 0. Returns 0.
int CLREOS(int below, int attr);

}  // namespace telvo
