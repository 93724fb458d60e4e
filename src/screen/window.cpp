// Framed windows: argument corrections, the frame character sets, line composition by divider
// layout, the opening animation, 3-D colouring, shadows and the title.
#include "screen/window.h"

#include <algorithm>
#include <vector>

#include "platform/terminal/presenter.h"
#include "platform/terminal/video.h"

namespace telvo {
namespace {

// Draws a framed window in stages: correct the arguments, compose the rows as strings, grow a
// frame out of the centre if asked, print the rows, cast the shadow and set the title. CharsOf
// supplies the characters of a style to ComposeLines, Explode and the title. Text goes out through
// the platform's cursor and current colours, so a colour must be set before the text it is meant
// for, and set again after a stage that changes it. Rows and columns count from 1 here and are
// lowered by one where the platform is called.
struct FrameChars {
  std::uint8_t topLeft, topRight, bottomLeft, bottomRight, side, edge, leftTee, rightTee, topTee,
      bottomTee, cross, opener, closer;
  std::uint8_t innerSide, innerEdge, innerTopTee, innerBottomTee;
};

// The values are positional and must keep the field order of FrameChars. The last four serve lines
// inside the window; here they repeat side, edge, topTee and bottomTee.
constexpr FrameChars kSingle = {218, 191, 192, 217, 179, 196, 195, 180, 194,
                                193, 197, 180, 195, 179, 196, 194, 193};
constexpr FrameChars kDouble = {201, 187, 200, 188, 186, 205, 204, 185, 203,
                                202, 206, 181, 198, 186, 205, 203, 202};
constexpr FrameChars kDoubleSides = {214, 183, 211, 189, 186, 196, 199, 182, 210,
                                     208, 215, 180, 195, 186, 196, 210, 208};
constexpr FrameChars kDoubleEdges = {213, 184, 212, 190, 179, 205, 198, 181, 209,
                                     207, 216, 181, 198, 179, 205, 209, 207};
// Here the inner values differ from the outer ones: the edge is 205 but a divider is 196. A column
// line therefore needs one tee where it meets the frame (209, 207) and another where it meets a
// divider (194, 193).
constexpr FrameChars kDoubleFrame = {201, 187, 200, 188, 186, 205, 199, 182, 209,
                                     207, 197, 181, 198, 179, 196, 194, 193};
constexpr FrameChars kSingleFrame = {218, 191, 192, 217, 179, 196, 198, 181, 210,
                                     208, 206, 180, 195, 186, 205, 203, 202};

const FrameChars& CharsOf(int style) {
  switch (style) {
    case kFrameDouble:
    case kFrameRaised:
    case kFrameSunken:
      return kDouble;
    case kFrameDoubleSides:
      return kDoubleSides;
    case kFrameDoubleEdges:
      return kDoubleEdges;
    case kFrameDoubleOuter:
      return kDoubleFrame;
    case kFrameSingleOuter:
      return kSingleFrame;
    default:
      return kSingle;
  }
}

// A negative count gives an empty string; converted to std::size_t unchecked, it would ask for an
// enormous one. Narrow windows do pass negative counts: right equal to left makes the interior
// width -1.
std::string Run(int count, std::uint8_t ch) {
  return std::string(static_cast<std::size_t>(std::max(count, 0)), static_cast<char>(ch));
}

// The width split of a two-column layout: left part, right part; the column line takes the rest.
struct Split {
  int left, right;
};

// The two parts and the column line add up to w, so split rows are as long as plain ones: a width
// of 10 gives 5 + 1 + 4, a width of 9 gives 4 + 1 + 4.
Split SplitOf(int w) {
  return w % 2 == 0 ? Split{w / 2, w / 2 - 1} : Split{(w - 1) / 2, (w - 1) / 2};
}

std::vector<std::string> ComposeLines(int n, int w, int layout, int style) {
  const FrameChars& f = CharsOf(style);
  bool innerSet = style == kFrameDoubleOuter || style == kFrameSingleOuter;
  std::uint8_t d = innerSet ? f.innerEdge : f.edge;
  Split s = SplitOf(w);
  // The middle divider goes on row m + 1. With 9 rows that is row 5, with three rows on either
  // side; with 10 it is row 6, leaving four above and three below.
  int m = n / 2;

  // A line: its first character, w (or L, the middle character and R) fillers, its last one.
  auto line = [w](std::uint8_t first, std::uint8_t fill, std::uint8_t last) {
    return static_cast<char>(first) + Run(w, fill) + static_cast<char>(last);
  };
  auto split = [s](std::uint8_t first, std::uint8_t fill, std::uint8_t middle, std::uint8_t last) {
    return static_cast<char>(first) + Run(s.left, fill) + static_cast<char>(middle) +
           Run(s.right, fill) + static_cast<char>(last);
  };
  const std::string plainTop = line(f.topLeft, f.edge, f.topRight);
  const std::string splitTop = split(f.topLeft, f.edge, f.topTee, f.topRight);
  const std::string plainBottom = line(f.bottomLeft, f.edge, f.bottomRight);
  const std::string splitBottom = split(f.bottomLeft, f.edge, f.bottomTee, f.bottomRight);
  const std::string blank = line(f.side, ' ', f.side);
  const std::string splitBlank = split(f.side, ' ', f.innerSide, f.side);
  const std::string divider = line(f.leftTee, d, f.rightTee);
  const std::string crossDivider = split(f.leftTee, d, f.cross, f.rightTee);
  // These two join a column line that exists on one side of the divider: the opening one starts it
  // below a header, the closing one ends it above a footer. crossDivider carries the line through
  // both halves.
  const std::string openingDivider = split(f.leftTee, f.innerEdge, f.innerTopTee, f.rightTee);
  const std::string closingDivider = split(f.leftTee, f.innerEdge, f.innerBottomTee, f.rightTee);

  std::vector<std::string> lines(static_cast<std::size_t>(n + 1));  // lines[1] to lines[n]
  // Rows outside the window are dropped, so layouts need no special case for short windows. Where
  // two calls hit the same row the later one wins. With a header and footer in 4 rows, the
  // footer's divider replaces the blank in row 2 and its blank replaces the divider in row 3. The
  // layouts put the bottom edge last, so it survives.
  auto put = [&](int row, const std::string& text) {
    if (row >= 1 && row <= n) lines[static_cast<std::size_t>(row)] = text;
  };
  // Does nothing when from is past to, as happens when a short window has no middle rows.
  auto range = [&](int from, int to, const std::string& text) {
    for (int row = from; row <= to; ++row) put(row, text);
  };
  // Each layout is spelled out row by row as its picture is drawn: the cases look alike on purpose.
  switch (layout) {
    case kLayoutHeaderFooter:
      put(1, plainTop);
      put(2, blank);
      put(3, divider);
      range(4, n - 3, blank);
      put(n - 2, divider);
      put(n - 1, blank);
      put(n, plainBottom);
      break;
    case kLayoutHeader:
      put(1, plainTop);
      put(2, blank);
      put(3, divider);
      range(4, n - 1, blank);
      put(n, plainBottom);
      break;
    case kLayoutFooter:
      put(1, plainTop);
      range(2, n - 3, blank);
      put(n - 2, divider);
      put(n - 1, blank);
      put(n, plainBottom);
      break;
    case kLayoutTwoColumns:
      put(1, splitTop);
      range(2, n - 1, splitBlank);
      put(n, splitBottom);
      break;
    case kLayoutHalves:
      put(1, plainTop);
      range(2, m, blank);
      put(m + 1, divider);
      range(m + 2, n - 1, blank);
      put(n, plainBottom);
      break;
    case kLayoutQuarters:
      put(1, splitTop);
      range(2, m, splitBlank);
      put(m + 1, crossDivider);
      range(m + 2, n - 1, splitBlank);
      put(n, splitBottom);
      break;
    case kLayoutHeaderColumns:
      put(1, plainTop);
      put(2, blank);
      put(3, openingDivider);
      range(4, n - 1, splitBlank);
      put(n, splitBottom);
      break;
    case kLayoutColumnsFooter:
      put(1, splitTop);
      range(2, n - 3, splitBlank);
      put(n - 2, closingDivider);
      put(n - 1, blank);
      put(n, plainBottom);
      break;
    case kLayoutHeaderColumnsFooter:
      put(1, plainTop);
      put(2, blank);
      put(3, openingDivider);
      range(4, n - 3, splitBlank);
      put(n - 2, closingDivider);
      put(n - 1, blank);
      put(n, plainBottom);
      break;
    default:
      put(1, plainTop);
      range(2, n - 1, blank);
      put(n, plainBottom);
      break;
  }
  return lines;
}

void PrintAt(int row, int column, const std::string& text) {
  PlaceCursor(row - 1, column - 1);
  PrintAtCursor(text);
}

// Prints the part of text that falls on the screen's row, for shadows that reach past an edge.
void PrintClipped(int row, int column, const std::string& text) {
  if (row < 1 || row > kScreenRows || column > kScreenColumns) return;
  // Counts the characters left of column 1, so it must be worked out before column is corrected:
  // column -1 skips two characters.
  std::size_t skip = column < 1 ? static_cast<std::size_t>(1 - column) : 0;
  if (skip >= text.size()) return;
  column = std::max(column, 1);
  // The length is what fits from the corrected column to the right edge: a two-block run at the
  // last column prints one block.
  PrintAt(row, column, text.substr(skip, static_cast<std::size_t>(kScreenColumns - column + 1)));
}

// The opening animation's frames, each one presented on the terminal before the next is drawn.
// A long animation shows only every k-th of its frames (and always its last), so that it stays
// within kMostAnimationFrames frames: about a fifth of a second at 60 frames a second.
constexpr int kMostAnimationFrames = 12;

struct ExplodeFrame {
  int rt, cl, rb, cr;
};

std::vector<ExplodeFrame> ExplodeFrames(int top, int left, int bottom, int right, int explode) {
  // The proportional step divides the column span by the row span, so both directions finish at
  // about the same time: 60 columns over 10 rows give 6 columns a step. A window taller than it is
  // wide gives 0, which is raised to 1 below.
  int step = explode == kAnimationProportional
                 ? (bottom - top != 0 ? (right - left) / (bottom - top) : 0)
                 : (explode == kAnimationThreeColumns ? 3 : 1);
  // A step of 0 would never reach the sides: such a window opens one column a step.
  step = std::max(step, 1);
  int cl = left + (right - left) / 2;
  int cr = cl;
  int rt = top + (bottom - top) / 2;
  int rb = rt;
  std::vector<ExplodeFrame> frames;
  // Stops once the left side and the top are within one cell of their goals, so the last frame can
  // be a little smaller than the window; DrawWindow prints the full window over it. A window of 3
  // by 3 yields no frames.
  while (cl > left + 1 || rt > top + 1) {
    if (cl > left) cl -= step;
    if (cr < right) cr += step;
    if (rt > top) rt -= 1;
    if (rb < bottom) rb += 1;
    if (cl < left) {
      cl = left;
      cr = right;
    }
    if (rt < top) {
      rt = top;
      rb = bottom;
    }
    frames.push_back({rt, cl, rb, cr});
  }
  return frames;
}

void Explode(int top, int left, int bottom, int right, int explode, const FrameChars& f) {
  std::vector<ExplodeFrame> frames = ExplodeFrames(top, left, bottom, right, explode);
  const std::size_t count = frames.size();
  // Rounded up, so that at most kMostAnimationFrames frames are waited for: 30 frames give 3, and
  // 10 are shown. With no frames this is 0, but then the loop that divides by it does not run.
  const std::size_t every = (count + kMostAnimationFrames - 1) / kMostAnimationFrames;
  for (std::size_t k = 0; k < count; ++k) {
    const auto [rt, cl, rb, cr] = frames[k];
    int inner = cr - cl - 1;
    PrintAt(rt, cl,
            static_cast<char>(f.topLeft) + Run(inner, f.edge) + static_cast<char>(f.topRight));
    // The blank interior wipes out the smaller frame drawn before this one.
    for (int r = rt + 1; r <= rb - 1; ++r)
      PrintAt(r, cl, static_cast<char>(f.side) + Run(inner, ' ') + static_cast<char>(f.side));
    PrintAt(
        rb, cl,
        static_cast<char>(f.bottomLeft) + Run(inner, f.edge) + static_cast<char>(f.bottomRight));
    // Counting back from the end makes the last frame one of those shown: of 30 frames these are k
    // = 2, 5 and so on up to 29.
    if ((count - 1 - k) % every == 0) WaitForRetrace();
  }
}

bool InScreen(int row, int column) {
  return row >= 1 && row <= kScreenRows && column >= 1 && column <= kScreenColumns;
}

// The attribute byte of a cell, as the PC kept it at (row - 1) * 160 + (column - 1) * 2 + 1 of
// the screen segment. Cells off the screen are left alone.
void PokeAttr(int row, int column, int attr) {
  if (InScreen(row, column)) WriteCellAttr(row - 1, column - 1, static_cast<std::uint8_t>(attr));
}

// Returns an attribute byte on a black background, not a colour number: 12 becomes 4, and blinking
// 20 becomes 4 + 128 = 132, which keeps the blink bit.
int Dim(int colour) {
  if (colour < 8) return colour;
  if (colour < 16) return colour - 8;
  return colour % 8 + 128;
}

// The shadow is two columns wide to the right and one row high below, shifted down by one row and
// right by two columns. The solid form prints blocks and leaves its own text colours set; the
// other two change attributes and keep the characters.
void Shadow(int top, int left, int bottom, int right, int shadow) {
  if (shadow < 0) return;
  if (shadow < kGreyShadow) {
    SetTextColours(shadow, 0);
    for (int r = top + 1; r <= bottom + 1; ++r) PrintClipped(r, right + 1, Run(2, 219));
    PrintClipped(bottom + 1, left + 2, Run(right - left, 219));
  } else if (shadow == kGreyShadow) {
    for (int r = top + 1; r <= bottom + 1; ++r)
      for (int c = right + 1; c <= right + 2; ++c) PokeAttr(r, c, 7);
    for (int c = left + 2; c <= right + 2; ++c) PokeAttr(bottom + 1, c, 7);
  } else {
    // Stops at bottom, because the loop over the last row also covers the two corner cells. The
    // InScreen test comes first here since CellForeground reads the cell without checking its
    // position.
    for (int r = top + 1; r <= bottom; ++r)
      for (int c = right + 1; c <= right + 2; ++c)
        if (InScreen(r, c)) PokeAttr(r, c, Dim(CellForeground(r, c)));
    for (int c = left + 2; c <= right + 2; ++c)
      if (InScreen(bottom + 1, c)) PokeAttr(bottom + 1, c, Dim(CellForeground(bottom + 1, c)));
  }
}

}  // namespace

void DrawWindow(int top, int left, int bottom, int right, int fore, int back, int layout, int style,
                int shadow, int explode, const std::string& title) {
  top = std::clamp(top, 1, 24);
  left = std::clamp(left, 1, 80);
  bottom = std::clamp(bottom, 2, 25);
  right = std::clamp(right, 2, 80);
  if (fore < 0 || fore > 31) fore = 7;
  if (back < 0 || back > 7) back = 0;
  if (layout < kLayoutPlain || layout > kLayoutHeaderColumnsFooter) layout = kLayoutPlain;
  if (style < kFrameSingle || style > kFrameSunken) style = kFrameSingle;
  if (shadow > kSeeThroughShadow) shadow = kNoShadow;
  if (explode < kNoAnimation || explode > kAnimationOneColumn) explode = kNoAnimation;
  // Compared as int because the limit can be negative in a narrow window. With left 1 and right 20
  // the limit is 15; with its opener and closer such a title fills columns 2 to 18, leaving one
  // edge character before the corner.
  std::string shownTitle =
      static_cast<int>(title.size()) > right - left - 4 ? std::string() : title;

  const FrameChars& f = CharsOf(style);
  // n counts the rows with both edges, w the columns between the sides: rows 5 to 10 give 6,
  // columns 10 to 20 give 9.
  int n = bottom - top + 1;
  int w = right - left - 1;
  std::vector<std::string> lines = ComposeLines(n, w, layout, style);

  SetTextColours(fore, back);
  if (explode != kNoAnimation) Explode(top, left, bottom, right, explode, f);

  if (style < kFrameRaisedSingle) {
    for (int k = 1; k <= n; ++k) PrintAt(top + k - 1, left, lines[static_cast<std::size_t>(k)]);
  } else {
    bool raised = style == kFrameRaisedSingle || style == kFrameRaised;
    // For the sunken styles the two swap, so light is then the black side.
    int light = raised ? 15 : 0;
    int dark = raised ? 0 : 15;
    // Prints the first lightCount characters in light and the rest in dark. The second part relies
    // on the cursor standing where the first one ended.
    auto printTwoTone = [&](const std::string& line, std::size_t lightCount) {
      SetTextColours(light, back);
      PrintAtCursor(line.substr(0, lightCount));
      SetTextColours(dark, back);
      PrintAtCursor(line.substr(lightCount));
    };
    for (int k = 1; k <= n; ++k) {
      const std::string& line = lines[static_cast<std::size_t>(k)];
      // The size() - 1 below would wrap round for an empty line.
      if (line.empty()) continue;
      PlaceCursor(top + k - 2, left - 1);
      if (k == 1 || k == n) ShowCursor(false);
      // Upper rows are light up to their last character, the right side. The bottom row is light
      // in its left corner alone.
      printTwoTone(line, k == n && n > 1 ? 1 : line.size() - 1);
    }
  }

  Shadow(top, left, bottom, right, shadow);

  // The title sits in the top edge and so takes that edge's colour in the 3-D styles. It is set
  // after Shadow, which may have changed the colours, and even without a title, since callers are
  // promised this colour.
  int titleColour = (style == kFrameRaisedSingle || style == kFrameRaised)   ? 15
                    : (style == kFrameSunkenSingle || style == kFrameSunken) ? 0
                                                                             : fore;
  SetTextColours(titleColour, back);
  if (!shownTitle.empty())
    PrintAt(top, left + 1, static_cast<char>(f.opener) + shownTitle + static_cast<char>(f.closer));
}

int CellForeground(int row, int column) {
  int a = ReadCell(row - 1, column - 1).attr;
  // The blink bit moves from 128 to 16 and the background is dropped: 156 is 28 above 128, which
  // gives 12 + 16 = 28.
  return a >= 128 ? (a - 128) % 16 + 16 : a % 16;
}

}  // namespace telvo
