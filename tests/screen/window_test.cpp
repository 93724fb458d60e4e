// DrawWindow on video memory: frame styles, divider layouts, corrections, 3-D colours, titles,
// shadows and the opening animation; CellForeground.
#include "screen/window.h"

#include <gtest/gtest.h>

#include "support/screen_fixture.h"

namespace telvo::test {
namespace {

// Draws windows into video memory and compares the characters and attributes found there with code
// page 437 values written out by hand. ScreenTest supplies a reset screen and the 1-based readers;
// Cp and Rep build the expected strings and Rows reads a whole block of the screen. Where one test
// draws several windows it resets or repaints the screen in between, because leftovers of the last
// window would otherwise be compared too. Two tests use DrawWindow as its own yardstick, comparing
// snapshots of two calls that must give the same cells.
class WindowTest : public ScreenTest {};

// Window of rows 3 to 8 and columns 5 to 20 in light grey on black, plain box, no extras.
void Box(int style, int layout = 0, const std::string& title = "") {
  // The order is top, left, bottom, right, fore, back, layout, style, shadow, explode, title. Here
  // -1 means no shadow and 0 no opening animation.
  DrawWindow(3, 5, 8, 20, 7, 0, layout, style, -1, 0, title);
}

TEST_F(WindowTest, EveryFrameStyleHasItsCharacters) {
  struct Case {
    int style;
    int topLeft, topRight, bottomLeft, bottomRight, side, edge;
  };
  // 179 and 196 are the single lines, 186 and 205 the double ones. Styles 2 and 3 mix them: 2 has
  // double sides and single edges, 3 the reverse. Styles 4, 8 and 9 have the same frame as 1, and
  // 5, 6 and 7 the same as 0; what sets them apart is their dividers or colours, which other tests
  // cover.
  const Case cases[] = {
      {0, 218, 191, 192, 217, 179, 196}, {1, 201, 187, 200, 188, 186, 205},
      {2, 214, 183, 211, 189, 186, 196}, {3, 213, 184, 212, 190, 179, 205},
      {4, 201, 187, 200, 188, 186, 205}, {5, 218, 191, 192, 217, 179, 196},
      {6, 218, 191, 192, 217, 179, 196}, {7, 218, 191, 192, 217, 179, 196},
      {8, 201, 187, 200, 188, 186, 205}, {9, 201, 187, 200, 188, 186, 205},
  };
  for (const Case& c : cases) {
    ResetVideo();
    Box(c.style);
    EXPECT_EQ(Char(3, 5), c.topLeft) << "style " << c.style;
    EXPECT_EQ(Char(3, 20), c.topRight) << "style " << c.style;
    EXPECT_EQ(Char(8, 5), c.bottomLeft) << "style " << c.style;
    EXPECT_EQ(Char(8, 20), c.bottomRight) << "style " << c.style;
    for (int row = 4; row <= 7; ++row) {
      EXPECT_EQ(Char(row, 5), c.side) << "style " << c.style;
      EXPECT_EQ(Char(row, 20), c.side) << "style " << c.style;
      // Between the sides in columns 5 and 20 lie columns 6 to 19, which makes 14 cells.
      EXPECT_EQ(Chars(row, 6, 14), std::string(14, ' ')) << "style " << c.style;
    }
    EXPECT_EQ(Chars(3, 6, 14), std::string(14, static_cast<char>(c.edge))) << "style " << c.style;
    EXPECT_EQ(Chars(8, 6, 14), std::string(14, static_cast<char>(c.edge))) << "style " << c.style;
    EXPECT_EQ(Char(2, 5), ' ');  // nothing outside the frame
    EXPECT_EQ(Char(3, 21), ' ');
  }
}

std::string Cp(std::initializer_list<int> codes) {
  std::string out;
  // Chars casts cell codes to char in the same way, so codes above 127 compare equal even where
  // char is signed.
  for (int code : codes) out += static_cast<char>(code);
  return out;
}
std::string Rep(int count, int code) {
  return std::string(static_cast<std::size_t>(count), static_cast<char>(code));
}

// The rows of a window of columns 10 to right as text, top to bottom.
std::vector<std::string> Rows(int top, int bottom, int left, int right) {
  std::vector<std::string> rows;
  // Both bounds are included: columns 10 to 18 give strings of 9 characters.
  for (int row = top; row <= bottom; ++row) rows.push_back(Chars(row, left, right - left + 1));
  return rows;
}

TEST_F(WindowTest, TwoColumnSplitGivesTheLeftPartTheOddColumn) {
  // Inner width 7: 3, column line, 3. Inner width 8: 4, column line, 3.
  DrawWindow(2, 10, 5, 18, 7, 0, 4, 0, -1, 0, "");
  // The column line needs joints in both edges: 194 opens downwards from the top edge and 193
  // upwards from the bottom one.
  EXPECT_EQ(Chars(2, 10, 9), Cp({218}) + Rep(3, 196) + Cp({194}) + Rep(3, 196) + Cp({191}));
  EXPECT_EQ(Chars(3, 10, 9), Cp({179}) + "   " + Cp({179}) + "   " + Cp({179}));
  EXPECT_EQ(Chars(5, 10, 9), Cp({192}) + Rep(3, 196) + Cp({193}) + Rep(3, 196) + Cp({217}));
  ResetVideo();
  DrawWindow(2, 10, 5, 19, 7, 0, 4, 0, -1, 0, "");
  EXPECT_EQ(Chars(2, 10, 10), Cp({218}) + Rep(4, 196) + Cp({194}) + Rep(3, 196) + Cp({191}));
  EXPECT_EQ(Chars(4, 10, 10), Cp({179}) + "    " + Cp({179}) + "   " + Cp({179}));
}

TEST_F(WindowTest, HalfDividerLiesBelowTheMiddleRow) {
  // n = 11 and n = 10 both put the divider on window row 6.
  for (int bottom : {12, 11}) {
    ResetVideo();
    DrawWindow(2, 10, bottom, 20, 7, 0, 5, 1, -1, 0, "");
    for (int row = 3; row < bottom; ++row) {
      // Both window heights fit n / 2 + 1 in whole numbers, 11 / 2 + 1 = 10 / 2 + 1 = 6, and
      // window row 6 is screen row 2 + 6 - 1. The sides turn into the joints 204 and 185 there.
      int want = row == 7 ? 204 : 186;  // window row 6 is screen row 7
      EXPECT_EQ(Char(row, 10), want) << "bottom " << bottom << " row " << row;
      EXPECT_EQ(Char(row, 20), row == 7 ? 185 : 186) << "bottom " << bottom << " row " << row;
    }
    EXPECT_EQ(Chars(7, 11, 9), Rep(9, 205));
  }
}

TEST_F(WindowTest, LayoutsPlaceTheirDividers) {
  // Style 4 (double frame, single dividers) on rows 2 to 11 (n = 10, m = 5), columns 10 to 18
  // (w = 7: 3 + 1 + 3), and style 5 for the inner-character layouts.
  const std::string dTop = Cp({201}) + Rep(7, 205) + Cp({187});
  // 209 and 207 join a single column line to a double edge; 199 and 182 further down join a single
  // divider to the double sides.
  const std::string dSplitTop = Cp({201}) + Rep(3, 205) + Cp({209}) + Rep(3, 205) + Cp({187});
  const std::string dBottom = Cp({200}) + Rep(7, 205) + Cp({188});
  const std::string dSplitBottom = Cp({200}) + Rep(3, 205) + Cp({207}) + Rep(3, 205) + Cp({188});
  const std::string dBlank = Cp({186}) + Rep(7, ' ') + Cp({186});
  const std::string dSplitBlank = Cp({186}) + "   " + Cp({179}) + "   " + Cp({186});
  const std::string dDivider = Cp({199}) + Rep(7, 196) + Cp({182});
  const std::string dCross = Cp({199}) + Rep(3, 196) + Cp({197}) + Rep(3, 196) + Cp({182});
  // An opening divider has the column line only below it, hence the joint 194; a closing one has
  // it only above, hence 193. Where the line runs on through the divider the crossing is 197.
  const std::string dOpening = Cp({199}) + Rep(3, 196) + Cp({194}) + Rep(3, 196) + Cp({182});
  const std::string dClosing = Cp({199}) + Rep(3, 196) + Cp({193}) + Rep(3, 196) + Cp({182});
  using Lines = std::vector<std::string>;
  struct Case {
    int layout;
    Lines lines;
  };
  // The outer dividers sit on window rows 3 and n - 2 = 8, the half divider on m + 1 = 6. Layouts
  // 1 to 3 use both outer ones, the upper or the lower; 4 to 6 use the column line, the half
  // divider or both; 7 to 9 confine the column line to below the upper divider, above the lower
  // one, or between the two.
  const std::vector<Case> cases = {
      {1, {dTop, dBlank, dDivider, dBlank, dBlank, dBlank, dBlank, dDivider, dBlank, dBottom}},
      {2, {dTop, dBlank, dDivider, dBlank, dBlank, dBlank, dBlank, dBlank, dBlank, dBottom}},
      {3, {dTop, dBlank, dBlank, dBlank, dBlank, dBlank, dBlank, dDivider, dBlank, dBottom}},
      {4,
       {dSplitTop, dSplitBlank, dSplitBlank, dSplitBlank, dSplitBlank, dSplitBlank, dSplitBlank,
        dSplitBlank, dSplitBlank, dSplitBottom}},
      {5, {dTop, dBlank, dBlank, dBlank, dBlank, dDivider, dBlank, dBlank, dBlank, dBottom}},
      {6,
       {dSplitTop, dSplitBlank, dSplitBlank, dSplitBlank, dSplitBlank, dCross, dSplitBlank,
        dSplitBlank, dSplitBlank, dSplitBottom}},
      {7,
       {dTop, dBlank, dOpening, dSplitBlank, dSplitBlank, dSplitBlank, dSplitBlank, dSplitBlank,
        dSplitBlank, dSplitBottom}},
      {8,
       {dSplitTop, dSplitBlank, dSplitBlank, dSplitBlank, dSplitBlank, dSplitBlank, dSplitBlank,
        dClosing, dBlank, dBottom}},
      {9,
       {dTop, dBlank, dOpening, dSplitBlank, dSplitBlank, dSplitBlank, dSplitBlank, dClosing,
        dBlank, dBottom}},
  };
  for (const Case& c : cases) {
    ResetVideo();
    DrawWindow(2, 10, 11, 18, 7, 0, c.layout, 4, -1, 0, "");
    EXPECT_EQ(Rows(2, 11, 10, 18), c.lines) << "layout " << c.layout;
  }

  // Style 5: single frame with double dividers.
  ResetVideo();
  DrawWindow(2, 10, 11, 18, 7, 0, 9, 5, -1, 0, "");
  // The outer dividers on window rows 3 and 8 are screen rows 4 and 9 here, since the window
  // starts on row 2. Each joint now pairs a single side with a double divider.
  EXPECT_EQ(Chars(4, 10, 9), Cp({198}) + Rep(3, 205) + Cp({203}) + Rep(3, 205) + Cp({181}));
  EXPECT_EQ(Chars(5, 10, 9), Cp({179}) + "   " + Cp({186}) + "   " + Cp({179}));
  EXPECT_EQ(Chars(9, 10, 9), Cp({198}) + Rep(3, 205) + Cp({202}) + Rep(3, 205) + Cp({181}));
  ResetVideo();
  DrawWindow(2, 10, 11, 18, 7, 0, 6, 5, -1, 0, "");
  // With layout 6 the double column line meets single edges in 210 and 208, and crosses the double
  // half divider of screen row 7 in 206.
  EXPECT_EQ(Chars(2, 10, 9), Cp({218}) + Rep(3, 196) + Cp({210}) + Rep(3, 196) + Cp({191}));
  EXPECT_EQ(Chars(7, 10, 9), Cp({198}) + Rep(3, 205) + Cp({206}) + Rep(3, 205) + Cp({181}));
  EXPECT_EQ(Chars(11, 10, 9), Cp({192}) + Rep(3, 196) + Cp({208}) + Rep(3, 196) + Cp({217}));
}

// Two kinds of correction show in the pairs. Coordinates move to the nearest usable value: top 0
// becomes 1, bottom 30 becomes 25, and right 1 beside left 1 becomes 2, so that the window keeps
// two columns. Other arguments fall back to a fixed value instead of the nearest: fore 32 gives 7
// and not 31, back 8 gives 0, shadow 18 gives -1 and explode 4 gives 0.
TEST_F(WindowTest, OutOfRangeArgumentsAreCorrected) {
  struct Case {
    const char* name;
    int top, left, bottom, right, fore, back, layout, style, shadow, explode;
  };
  // Each case must draw exactly what its corrected twin draws.
  const Case cases[][2] = {
      {{"fore 32", 3, 5, 8, 20, 32, 1, 0, 0, -1, 0}, {"", 3, 5, 8, 20, 7, 1, 0, 0, -1, 0}},
      {{"back 8", 3, 5, 8, 20, 14, 8, 0, 0, -1, 0}, {"", 3, 5, 8, 20, 14, 0, 0, 0, -1, 0}},
      {{"layout 10, style -3", 3, 5, 8, 20, 7, 0, 10, -3, -1, 0},
       {"", 3, 5, 8, 20, 7, 0, 0, 0, -1, 0}},
      {{"shadow 18", 3, 5, 8, 20, 7, 0, 0, 1, 18, 0}, {"", 3, 5, 8, 20, 7, 0, 0, 1, -1, 0}},
      {{"explode -1", 3, 5, 8, 20, 7, 0, 0, 1, -1, -1}, {"", 3, 5, 8, 20, 7, 0, 0, 1, -1, 0}},
      {{"explode 4", 3, 5, 8, 20, 7, 0, 0, 1, -1, 4}, {"", 3, 5, 8, 20, 7, 0, 0, 1, -1, 0}},
      {{"top 0", 0, 5, 8, 20, 7, 0, 0, 1, -1, 0}, {"", 1, 5, 8, 20, 7, 0, 0, 1, -1, 0}},
      {{"bottom 30", 3, 5, 30, 20, 7, 0, 0, 1, -1, 0}, {"", 3, 5, 25, 20, 7, 0, 0, 1, -1, 0}},
      {{"right 1", 3, 1, 8, 1, 7, 0, 0, 1, -1, 0}, {"", 3, 1, 8, 2, 7, 0, 0, 1, -1, 0}},
      {{"left 0, right 99", 3, 0, 8, 99, 7, 0, 0, 1, -1, 0}, {"", 3, 1, 8, 80, 7, 0, 0, 1, -1, 0}},
  };
  for (const auto& pair : cases) {
    VideoSnapshot drawn[2];
    for (int i = 0; i < 2; ++i) {
      const Case& c = pair[i];
      ResetVideo();
      DrawWindow(c.top, c.left, c.bottom, c.right, c.fore, c.back, c.layout, c.style, c.shadow,
                 c.explode, "T");
      drawn[i] = SnapshotVideo();
    }
    EXPECT_EQ(drawn[0].cells, drawn[1].cells) << pair[0].name;
  }
  ResetVideo();
  // The pairs would still agree if both calls went wrong in the same way, so these checks hold the
  // corrected corners and colours to fixed values.
  DrawWindow(0, 5, 30, 20, 7, 0, 0, 1, -1, 0, "");
  EXPECT_EQ(Char(1, 5), 201);
  EXPECT_EQ(Char(25, 5), 200);
  ResetVideo();
  DrawWindow(3, 5, 8, 20, 32, 8, 0, 0, -1, 0, "");
  EXPECT_EQ(Attr(3, 5), 0x07);
}

TEST_F(WindowTest, ThreeDimensionalStylesTakeTwoColours) {
  struct Case {
    int style;
    int light, dark, title;  // attributes on grey
  };
  // 0x7F is white on grey and 0x70 black on grey. Styles 6 and 8 have the white on the top and
  // left, 7 and 9 on the bottom and right. The fore of 8 that is passed in would give 0x78, which
  // none of the checked cells may have.
  const Case cases[] = {
      {8, 0x7F, 0x70, 0x7F}, {9, 0x70, 0x7F, 0x70}, {6, 0x7F, 0x70, 0x7F}, {7, 0x70, 0x7F, 0x70}};
  for (const Case& c : cases) {
    ResetVideo();
    // The cursor is switched on first, so that finding it off afterwards is the work of
    // DrawWindow.
    ShowCursor(true);
    DrawWindow(8, 12, 19, 67, 8, 7, 0, c.style, -1, 0, "Title");
    // Columns 13 to 19 are the title with its brackets: 13 and 19 hold the brackets, 14 to 18 the
    // five letters. Column 67 is left out because the top-right corner already belongs to the dark
    // side.
    for (int column = 12; column <= 66; ++column)
      EXPECT_EQ(Attr(8, column), column >= 13 && column <= 19 ? c.title : c.light)
          << "style " << c.style << " top edge column " << column;
    EXPECT_EQ(Attr(8, 67), c.dark) << "style " << c.style << " top-right corner";
    for (int row = 9; row <= 18; ++row) {
      EXPECT_EQ(Attr(row, 12), c.light) << "style " << c.style << " left side";
      EXPECT_EQ(Attr(row, 40), c.light) << "style " << c.style << " interior";
      EXPECT_EQ(Attr(row, 67), c.dark) << "style " << c.style << " right side";
    }
    // The bottom-left corner goes with the left side, so the dark bottom edge starts one column
    // later, at 13.
    EXPECT_EQ(Attr(19, 12), c.light) << "style " << c.style << " bottom-left corner";
    for (int column = 13; column <= 67; ++column)
      EXPECT_EQ(Attr(19, column), c.dark) << "style " << c.style << " bottom edge";
    EXPECT_FALSE(Cursor().visible) << "style " << c.style;
    // The window leaves its title colour behind as the print attribute.
    EXPECT_EQ(PrintAttribute(), c.title) << "style " << c.style;
  }
  // Flat styles leave the cursor as it was and draw all in fore on back.
  ResetVideo();
  ShowCursor(true);
  DrawWindow(8, 12, 19, 67, 14, 1, 0, 1, -1, 0, "");
  EXPECT_TRUE(Cursor().visible);
  EXPECT_EQ(Attr(8, 12), 0x1E);
  EXPECT_EQ(Attr(19, 67), 0x1E);
}

TEST_F(WindowTest, TitleMustFitBetweenTheCorners) {
  // left 12, right 67: right - left - 4 = 51 characters fit.
  const std::string fits(51, 'a');
  DrawWindow(8, 12, 19, 67, 8, 7, 0, 8, -1, 0, fits);
  // The 56 columns are two corners, two brackets, 51 letters and one piece of edge, which stays
  // between the closing bracket and the corner.
  EXPECT_EQ(Chars(8, 12, 56), Cp({201, 181}) + fits + Cp({198, 205, 187}));

  ResetVideo();
  // One character too many drops the whole title, brackets included, rather than cutting it; the
  // 54 inner columns stay plain edge.
  DrawWindow(8, 12, 19, 67, 8, 7, 0, 8, -1, 0, fits + "a");
  EXPECT_EQ(Chars(8, 12, 56), Cp({201}) + Rep(54, 205) + Cp({187}));
  EXPECT_EQ(PrintAttribute(), 0x7F);  // the title colour is set all the same

  ResetVideo();
  DrawWindow(3, 5, 8, 20, 14, 1, 0, 0, -1, 0, "T");
  EXPECT_EQ(Chars(3, 5, 5), Cp({218, 180}) + "T" + Cp({195, 196}));
  EXPECT_EQ(Attr(3, 7), 0x1E);
}

TEST_F(WindowTest, EmptyTitleLeavesTheEdgeButSetsTheTitleColour) {
  // 3 on 3 differs from the expected 0x10, so a print attribute left alone would fail the last
  // check.
  SetTextColours(3, 3);
  DrawWindow(3, 5, 8, 20, 14, 1, 0, 9, -1, 0, "");
  EXPECT_EQ(Chars(3, 5, 16), Cp({201}) + Rep(14, 205) + Cp({187}));
  EXPECT_EQ(PrintAttribute(), 0x10);  // black on blue
}

TEST_F(WindowTest, SeeThroughShadowDimsTheColoursUnderIt) {
  struct Case {
    int under, dimmed;
  };
  // Dimming keeps the blink bit and the low three bits of the fore, and clears the brightness and
  // the back: attr & 0x87. So 0x9C, blinking bright red on blue, becomes 0x84, and 0x78 becomes
  // 0x00.
  const Case cases[] = {{0x1E, 0x06}, {0x9C, 0x84}, {0x07, 0x07}, {0x78, 0x00}, {0xF9, 0x81}};
  for (const Case& c : cases) {
    ResetVideo();
    Paint('x', static_cast<std::uint8_t>(c.under));
    DrawWindow(3, 5, 8, 20, 7, 0, 0, 0, 17, 0, "");
    // Right strip: columns 21 and 22, rows 4 to 9; bottom strip: row 9, columns 7 to 22.
    for (int row = 4; row <= 9; ++row)
      for (int column : {21, 22}) {
        EXPECT_EQ(Attr(row, column), c.dimmed)
            << std::hex << c.under << " at " << row << "," << column;
        EXPECT_EQ(Char(row, column), 'x');
      }
    // The shadow lies one row down and two columns to the right of the window, so the bottom strip
    // starts at 5 + 2 = 7 and ends at 20 + 2 = 22.
    for (int column = 7; column <= 22; ++column) EXPECT_EQ(Attr(9, column), c.dimmed);
    // Outside the shadow nothing changes.
    EXPECT_EQ(Attr(3, 21), c.under);
    EXPECT_EQ(Attr(9, 6), c.under);
    EXPECT_EQ(Attr(10, 22), c.under);
    EXPECT_EQ(Attr(4, 23), c.under);
  }
}

TEST_F(WindowTest, GreyAndSolidShadows) {
  Paint('x', 0x1E);
  // Shadow 16 gives each covered cell 0x07 whatever its colours were, but keeps its character.
  DrawWindow(3, 5, 8, 20, 7, 0, 0, 0, 16, 0, "");
  for (int row = 4; row <= 9; ++row) EXPECT_EQ(Attr(row, 22), 0x07);
  for (int column = 7; column <= 22; ++column) {
    EXPECT_EQ(Attr(9, column), 0x07);
    EXPECT_EQ(Char(9, column), 'x');
  }
  EXPECT_EQ(Attr(9, 6), 0x1E);
  EXPECT_EQ(Attr(3, 21), 0x1E);

  Paint('x', 0x1E);
  // Shadow 12 replaces the characters too, with the full block 219 in colour 12 on black.
  DrawWindow(3, 5, 8, 20, 7, 0, 0, 0, 12, 0, "");
  for (int row = 4; row <= 9; ++row) {
    EXPECT_EQ(Chars(row, 21, 2), Rep(2, 219));
    EXPECT_EQ(Attr(row, 21), 0x0C);
  }
  EXPECT_EQ(Chars(9, 7, 16), Rep(16, 219));
  EXPECT_EQ(Char(9, 6), 'x');
  EXPECT_EQ(Char(3, 21), 'x');

  // A shadow that would pass the screen's edges is cut there, never wrapped onto the frame.
  Paint('x', 0x1E);
  // This window ends in row 25 and column 80, so both strips would lie wholly off the screen, in
  // columns 81 and 82 and in row 26.
  DrawWindow(20, 60, 25, 80, 7, 0, 0, 0, 12, 0, "");
  EXPECT_EQ(Char(21, 80), 179);
  EXPECT_EQ(Char(25, 80), 217);
}

TEST_F(WindowTest, OpeningAnimationEndsInTheSameWindow) {
  // The reference is drawn with explode 0. Its dividers, title and see-through shadow mean that
  // the animated calls must end with all of these in place, not just the frame.
  DrawWindow(4, 10, 20, 70, 14, 1, 9, 4, 17, 0, "Opening");
  VideoSnapshot plain = SnapshotVideo();
  for (int explode : {1, 2, 3}) {
    ResetVideo();
    DrawWindow(4, 10, 20, 70, 14, 1, 9, 4, 17, explode, "Opening");
    EXPECT_EQ(SnapshotVideo().cells, plain.cells) << "explode " << explode;
  }
  // A window less wide than tall still opens (step 0 would never reach the sides).
  ResetVideo();
  // Columns 10 to 14 and rows 2 to 24 make a window 5 wide and 23 high. Opposite corners show that
  // it opened to its full size.
  DrawWindow(2, 10, 24, 14, 7, 0, 0, 0, -1, 1, "");
  EXPECT_EQ(Char(2, 10), 218);
  EXPECT_EQ(Char(24, 14), 217);
}

TEST_F(WindowTest, CellForegroundReadsTheColourNumber) {
  struct Case {
    int attr, fore;
  };
  // The blink bit counts as 16 on top of the low four bits, as in the colour numbers MAKEATTR
  // takes: 0x9C gives 16 + 12 = 28. The back plays no part, so 0x70 gives 0.
  const Case cases[] = {{0x1E, 14}, {0x9C, 28}, {0x07, 7}, {0x80, 16}, {0xFF, 31}, {0x70, 0}};
  for (const Case& c : cases) {
    // WriteCellAttr counts from 0 and CellForeground from 1, so both calls mean the same cell.
    WriteCellAttr(9, 54, static_cast<std::uint8_t>(c.attr));
    EXPECT_EQ(CellForeground(10, 55), c.fore) << std::hex << c.attr;
  }
}

}  // namespace
}  // namespace telvo::test
