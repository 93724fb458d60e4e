// The presenter's frame bytes for real terminfo entries: only changed cells are sent, data bytes
// go out as their glyphs (ESC never raw), and a terminal smaller than the screen, or one that wraps
// at once in its bottom-right cell, still gets a right frame.
#include "platform/terminal/terminal_frame.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/terminal/cp437.h"
#include "platform/terminal/terminal_caps.h"
#include "platform/terminal_entries.h"

namespace telvo {
namespace {

using test::Blank;
using test::Count;
using test::Load;

TEST(ComposeFrame, SendsOnlyTheCellsThatChanged) {
  TerminalCaps caps = Load("xterm-256color");
  TerminalView shown;
  ScreenCells cells = Blank();
  CursorState cursor{.row = 0, .column = 0, .visible = false};
  std::string first = ComposeFrame(caps, shown, cells, cursor, {}, 0);
  // The first frame redraws the terminal: a blank screen is one clear in its pen (bce).
  EXPECT_EQ(first, caps.hideCursor + caps.pen[0x07] + caps.clearScreen);
  EXPECT_EQ(Count(first, " "), 0u);
  EXPECT_EQ(ComposeFrame(caps, shown, cells, cursor, {}, 0), "");

  cells[5 * 80 + 10] = {'A', 0x1F};
  cells[5 * 80 + 11] = {'B', 0x1F};
  cells[20 * 80 + 3] = {'C', 0x07};
  std::string frame = ComposeFrame(caps, shown, cells, cursor, {}, 0);
  // One motion per run; the pen changes by its colours alone (no sgr0), where they change.
  EXPECT_EQ(frame, caps.Move(5, 10) + caps.foreground[15] + caps.background[1] + "AB" +
                       caps.Move(20, 3) + caps.foreground[7] + caps.background[0] + "C");

  cursor = {.row = 12, .column = 40, .visible = true};
  EXPECT_EQ(ComposeFrame(caps, shown, cells, cursor, {}, 0), caps.Move(12, 40) + caps.showCursor);
  // While cells are drawn the cursor is hidden, then put back.
  cells[0] = {'x', 0x07};
  EXPECT_EQ(ComposeFrame(caps, shown, cells, cursor, {}, 0),
            caps.hideCursor + caps.Move(0, 0) + "x" + caps.Move(12, 40) + caps.showCursor);
  EXPECT_EQ(ComposeFrame(caps, shown, cells, cursor, {}, 2), caps.bell + caps.bell);
  // Every ring sounds, however many came between two frames.
  EXPECT_EQ(ComposeFrame(caps, shown, cells, cursor, {}, 7), std::string(5, '\a'));
}

// Within a row: a short stretch of unchanged cells in the pen is written again rather than moved
// over, a longer one is moved over by the shortest motion, blanks go as one erase, and a pen
// whose modes change (blink) is set whole.
TEST(ComposeFrame, RunsMotionsErasesAndPens) {
  TerminalCaps caps = Load("xterm-256color");
  const CursorState hidden{.row = 0, .column = 0, .visible = false};
  TerminalView shown;
  ScreenCells cells = Blank();
  (void)ComposeFrame(caps, shown, cells, hidden, {}, 0);
  struct Case {
    const char* what;
    std::vector<std::pair<int, Cell>> cells;  // column of row 3 and its new cell
    std::string expected;
  };
  const std::string row3 = caps.Move(3, 10);
  const Case cases[] = {
      {"a gap of three blanks is written", {{10, {'A', 7}}, {14, {'B', 7}}}, row3 + "A   B"},
      {"a gap of nine is moved over",
       {{10, {'A', 7}}, {20, {'B', 7}}},
       row3 + "A" + caps.right[9] + "B"},
      {"back along the row",
       {{30, {'A', 7}}, {10, {'B', 7}}},
       caps.Move(3, 10) + "B" + caps.toColumn[30] + "A"},
      {"forty blanks are one erase", {}, row3 + caps.background[1] + caps.eraseChars[40]},
      {"blink sets the whole pen",
       {{10, {'A', 0x87}}, {11, {'B', 0x07}}},
       row3 + caps.pen[0x87] + "A" + caps.pen[0x07] + "B"},
  };
  for (const Case& c : cases) {
    ScreenCells next = cells;
    if (c.cells.empty())
      for (int column = 10; column < 50; ++column) next[3 * 80 + column] = {' ', 0x17};
    for (const auto& [column, cell] : c.cells)
      next[static_cast<std::size_t>(3 * 80 + column)] = cell;
    TerminalView view = shown;
    view.row = -1;
    EXPECT_EQ(ComposeFrame(caps, view, next, hidden, {}, 0), c.expected) << c.what;
  }
}

TEST(ComposeFrame, DataBytesReachTheTerminalAsGlyphsNeverRaw) {
  TerminalCaps caps = Load("xterm-256color");
  TerminalView shown;
  ScreenCells cells = Blank();
  CursorState cursor{.row = 0, .column = 0, .visible = false};
  (void)ComposeFrame(caps, shown, cells, cursor, {}, 0);
  const std::string data =
      "\x1b[2J\x1b]0;owned\x07\x9b"
      "31m\r\n\x08\x7f";
  for (std::size_t i = 0; i < data.size(); ++i)
    cells[i] = {static_cast<std::uint8_t>(data[i]), 0x07};
  std::string frame = ComposeFrame(caps, shown, cells, cursor, {}, 0);
  std::string glyphs;
  for (char ch : data) glyphs += Cp437Utf8(static_cast<std::uint8_t>(ch));
  EXPECT_EQ(frame, glyphs);                  // the clear left the cursor at the top left
  EXPECT_EQ(glyphs.substr(0, 3), "\u2190");  // ESC shows as its arrow
  EXPECT_EQ(Count(frame, "\x1b"), 0u);
  for (char control : {'\x07', '\r', '\n', '\x08', '\x7f'})
    EXPECT_EQ(frame.find(control), std::string::npos) << int(control);

  for (int code = 0; code < 256; ++code) {
    std::string_view utf8 = Cp437Utf8(static_cast<std::uint8_t>(code));
    ASSERT_FALSE(utf8.empty());
    for (char byte : utf8) {
      auto b = static_cast<unsigned char>(byte);
      EXPECT_TRUE(b >= 0x20 && b != 0x7F) << "code " << code;
    }
  }
}

TEST(ComposeFrame, SmallerTerminalShowsTheTopLeftPart) {
  TerminalCaps caps = Load("xterm-256color");
  TerminalView shown;
  ScreenCells cells = Blank();
  cells[2 * 80 + 50] = {'$', 0x07};  // inside 60 x 20
  cells[2 * 80 + 70] = {'&', 0x07};  // right of it
  cells[22 * 80 + 5] = {'!', 0x07};  // below it
  CursorState cursor{.row = 22, .column = 5, .visible = true};
  std::string frame = ComposeFrame(caps, shown, cells, cursor, {.rows = 20, .columns = 60}, 0);
  EXPECT_NE(frame.find('$'), std::string::npos);
  EXPECT_EQ(frame.find('&'), std::string::npos);
  EXPECT_EQ(frame.find('!'), std::string::npos);
  EXPECT_EQ(shown.cursorShown, 0);  // the cursor stands outside: hidden
}

// A size that leaves out only blanks, in any colour, cuts nothing; one that leaves out a
// character does.
TEST(ComposeFrame, WhatASmallerTerminalCuts) {
  ScreenCells cells = Blank();
  for (int column = 0; column < 80; ++column) cells[24 * 80 + column] = {' ', 0x1F};
  cells[24 * 80 + 3] = {0, 0x4F};
  EXPECT_FALSE(CutsSomething(cells, {.rows = 24, .columns = 80}));
  EXPECT_FALSE(CutsSomething(cells, {.rows = 25, .columns = 80}));
  cells[10 * 80 + 70] = {'x', 0x07};
  EXPECT_FALSE(CutsSomething(cells, {.rows = 24, .columns = 80}));
  EXPECT_TRUE(CutsSomething(cells, {.rows = 20, .columns = 60}));
  cells[24 * 80 + 79] = {'#', 0x07};
  EXPECT_TRUE(CutsSomething(cells, {.rows = 24, .columns = 80}));
}

// A terminal that cannot hide its cursor (vt100) has it parked at the start of the last row
// after every frame, so it does not follow what was drawn last.
TEST(ComposeFrame, ACursorThatCannotBeHiddenIsParked) {
  TerminalCaps caps = Load("vt100");
  ASSERT_TRUE(caps.hideCursor.empty());
  TerminalView shown;
  ScreenCells cells = Blank();
  const CursorState hidden{.row = 0, .column = 0, .visible = false};
  std::string frame = ComposeFrame(caps, shown, cells, hidden, {}, 0);
  EXPECT_EQ(shown.row, 24);
  EXPECT_EQ(shown.column, 0);
  cells[9 * 80 + 60] = {'7', 0x07};
  frame = ComposeFrame(caps, shown, cells, hidden, {}, 0);
  EXPECT_EQ(frame.substr(frame.size() - caps.Move(24, 0).size()), caps.Move(24, 0));
  EXPECT_EQ(shown.row, 24);
  EXPECT_EQ(shown.column, 0);
}

// A cell is sent when the terminal would show it otherwise: not for an attribute whose pen sends
// the same bytes, nor, without colours, for a blank whose foreground's colour alone changed. The
// clear of a terminal without colours leaves blanks in the plain pen, which are not sent again.
TEST(ComposeFrame, CellsGoOnlyWhereTheTerminalWouldShowThemOtherwise) {
  const struct {
    const char* term;
    Cell before;
    Cell after;
    bool sent;
  } kCases[] = {
      {"vt100", {' ', 0x07}, {' ', 0x01}, false},  // blank, grey to blue: no colours
      {"vt100", {'A', 0x07}, {'A', 0x02}, false},  // the same pen, plain
      {"vt100", {' ', 0x07}, {' ', 0x0F}, true},   // bold
      {"vt100", {' ', 0x07}, {' ', 0x17}, true},   // reverse
      {"vt100", {'A', 0x07}, {'B', 0x07}, true},
      {"xterm", {'A', 0x78}, {'A', 0x7F}, false},  // white on light grey goes out as dark grey
      {"xterm", {' ', 0x07}, {' ', 0x01}, true},   // a blank keeps its colours
      {"xterm-256color", {'A', 0x78}, {'A', 0x7F}, true},
      {"xterm-256color", {' ', 0x07}, {'\0', 0x07}, false},  // both blanks
  };
  for (const auto& [term, before, after, sent] : kCases) {
    TerminalCaps caps = Load(term);
    TerminalView shown;
    ScreenCells cells = Blank();
    const CursorState hidden{.row = 24, .column = 0, .visible = false};
    cells[3 * 80 + 5] = before;
    ComposeFrame(caps, shown, cells, hidden, {}, 0);
    cells[3 * 80 + 5] = after;
    EXPECT_EQ(!ComposeFrame(caps, shown, cells, hidden, {}, 0).empty(), sent)
        << term << " " << int(before.ch) << "/" << int(before.attr) << " to " << int(after.ch)
        << "/" << int(after.attr);
  }
  TerminalCaps vt100 = Load("vt100");
  TerminalView shown;
  EXPECT_EQ(ComposeFrame(vt100, shown, Blank(), {.row = 24, .column = 0, .visible = false}, {}, 0),
            vt100.clear + vt100.Move(24, 0));
}

// On a larger terminal the screen stands in its middle: every cell goes where the motions aimed at
// the centred origin put it, the cursor too, and no cell is taken for the terminal's corner.
TEST(ComposeFrame, LargerTerminalShowsTheScreenCentred) {
  const TerminalSize size{.rows = 50, .columns = 132};
  const ScreenOrigin origin = CentredOrigin(size);
  EXPECT_EQ(origin.top, 12);
  EXPECT_EQ(origin.left, 26);
  EXPECT_FALSE(SmallerThanScreen(size));
  TerminalCaps caps = Load("xterm-256color");
  AimCursorMotions(caps, origin.top, origin.left);
  TerminalView shown;
  ScreenCells cells = Blank();
  cells[0] = {'<', 0x07};
  cells[24 * 80 + 79] = {'>', 0x07};
  CursorState cursor{.row = 3, .column = 4, .visible = true};
  std::string frame = ComposeFrame(caps, shown, cells, cursor, size, 0);
  EXPECT_NE(frame.find("\x1b[13;27H"), std::string::npos);  // after the clear, too
  EXPECT_NE(frame.find("\x1b[37;27H"), std::string::npos);  // the last row
  EXPECT_NE(frame.find("\x1b[16;31H"), std::string::npos);  // the cursor
  cells[24 * 80 + 79] = {'}', 0x07};
  frame = ComposeFrame(caps, shown, cells, cursor, size, 0);
  EXPECT_NE(frame.find("\x1b[37;106H}"), std::string::npos);  // a plain cell, not the corner
  EXPECT_EQ(frame.find(caps.insertStart), std::string::npos);
  for (const TerminalSize& small :
       {TerminalSize{20, 60}, TerminalSize{24, 80}, TerminalSize{25, 79}}) {
    EXPECT_TRUE(SmallerThanScreen(small));
    EXPECT_EQ(CentredOrigin(small).top, 0);
    EXPECT_EQ(CentredOrigin(small).left, 0);
  }
  EXPECT_EQ(CentredOrigin({.rows = 30, .columns = 70}).top, 2);  // each direction apart
  EXPECT_EQ(CentredOrigin({.rows = 30, .columns = 70}).left, 0);
}

// Where the last column wraps at once, the bottom-right cell is written one column to the left
// and pushed into place by inserting the cell before it (insert mode, or a one-character insert);
// a terminal that cannot insert leaves it undrawn rather than scroll.
TEST(ComposeFrame, BottomRightCellOfATerminalThatWrapsAtOnce) {
  TerminalCaps ansi = Load("ansi");
  ASSERT_TRUE(ansi.wrapsEarly);
  EXPECT_EQ(ansi.insertStart, "\x1b[1@");  // ansi has only ich
  TerminalCaps vt = Load("xterm");
  vt.wrapsEarly = true;
  EXPECT_EQ(vt.insertStart, "\x1b[4h");
  TerminalCaps none = vt;
  none.insertStart.clear();
  ScreenCells cells = Blank();
  cells[kScreenCells - 1] = {'Z', 0x07};
  cells[kScreenCells - 2] = {'Y', 0x07};
  const CursorState hidden{.row = 0, .column = 0, .visible = false};
  for (const TerminalCaps* caps : {&ansi, &vt}) {
    TerminalView shown;
    std::string frame = ComposeFrame(*caps, shown, cells, hidden, {}, 0);
    std::string corner =
        caps->Move(24, 78) + "Z" + caps->Move(24, 78) + caps->insertStart + "Y" + caps->insertEnd;
    EXPECT_NE(frame.find(corner), std::string::npos);
    // No cell is ever written into the last column of the last row.
    EXPECT_EQ(frame.find(caps->Move(24, 79)), std::string::npos);
  }
  TerminalView shown;
  std::string frame = ComposeFrame(none, shown, cells, hidden, {}, 0);
  EXPECT_NE(frame.find('Y'), std::string::npos);
  EXPECT_EQ(frame.find('Z'), std::string::npos);
  // A terminal larger than the screen has its corner elsewhere: the cell is drawn plainly.
  TerminalView larger;
  frame = ComposeFrame(none, larger, cells, hidden, {.rows = 30, .columns = 100}, 0);
  EXPECT_NE(frame.find("YZ"), std::string::npos);
}

}  // namespace
}  // namespace telvo
