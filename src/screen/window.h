// Framed windows: frame styles, divider layouts, shadows, opening animations and titles.
#pragma once

#include <string>

namespace telvo {

// Frame styles (DrawWindow's style): the character set of the frame, and for the 3-D styles 6 to
// 9 a light top and left against a dark right and bottom (raised) or the reverse (sunken).
inline constexpr int kFrameSingle = 0;
inline constexpr int kFrameDouble = 1;
inline constexpr int kFrameDoubleSides = 2;   // double sides, single edges
inline constexpr int kFrameDoubleEdges = 3;   // single sides, double edges
inline constexpr int kFrameDoubleOuter = 4;   // double frame, single dividers
inline constexpr int kFrameSingleOuter = 5;   // single frame, double dividers
inline constexpr int kFrameRaisedSingle = 6;  // 3-D, single lines
inline constexpr int kFrameSunkenSingle = 7;  // 3-D, single lines
inline constexpr int kFrameRaised = 8;        // 3-D, double lines
inline constexpr int kFrameSunken = 9;        // 3-D, double lines

// Divider layouts (DrawWindow's layout): how dividers split the window's interior.
inline constexpr int kLayoutPlain = 0;
inline constexpr int kLayoutHeaderFooter = 1;  // a header row and a footer row
inline constexpr int kLayoutHeader = 2;
inline constexpr int kLayoutFooter = 3;
inline constexpr int kLayoutTwoColumns = 4;
inline constexpr int kLayoutHalves = 5;  // upper and lower half
inline constexpr int kLayoutQuarters = 6;
inline constexpr int kLayoutHeaderColumns = 7;  // a header row over two columns
inline constexpr int kLayoutColumnsFooter = 8;  // two columns over a footer row
inline constexpr int kLayoutHeaderColumnsFooter = 9;

// Shadows (DrawWindow's shadow): any negative value is none; 0 to 15 is a solid shadow of full
// blocks in that colour.
inline constexpr int kNoShadow = -1;
inline constexpr int kGreyShadow = 16;        // the cells under it turn light grey on black
inline constexpr int kSeeThroughShadow = 17;  // the cells under it keep their text, dimmed

// Opening animations (DrawWindow's explode): the window grows out of its centre first.
inline constexpr int kNoAnimation = 0;
inline constexpr int kAnimationProportional = 1;  // columns a step in the window's proportion
inline constexpr int kAnimationThreeColumns = 2;  // three columns a step
inline constexpr int kAnimationOneColumn = 3;     // one column a step

// Draws a framed window over what the screen shows, corners at (top, left) and (bottom, right),
// rows 1 to 25 and columns 1 to 80, inclusive. fore (0 to 31, 16 up blinking) on back (0 to 7);
// layout, style, shadow and explode as above; title set into the top edge when it fits in
// right - left - 4 characters. Out-of-range values are corrected silently (fore to 7, back,
// layout, style and explode to 0, a shadow above 17 to none). Leaves the title colour set.
void DrawWindow(int top, int left, int bottom, int right, int fore, int back, int layout, int style,
                int shadow, int explode, const std::string& title);

// The foreground colour of the cell at row and column (from 1) in DrawWindow's numbering: 0 to
// 15, or 16 to 31 when the cell blinks.
int CellForeground(int row, int column);

}  // namespace telvo
