// The presenter's frame bytes for real terminfo entries: only changed cells are sent, data bytes
// go out as their glyphs (ESC never raw), colours map with red and blue swapped, and there is no
// screen where terminfo cannot drive one.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <utility>

#include "platform/cp437.h"
#include "platform/presenter.h"
#include "platform/terminal_caps.h"
#include "platform/terminal_frame.h"
#include "platform/transcript.h"

namespace telvo {
namespace {

TerminalCaps Load(const char* term) {
  TerminalCaps caps;
  EXPECT_TRUE(LoadTerminalCaps(term, caps)) << term;
  return caps;
}

ScreenCells Blank() {
  ScreenCells cells;
  cells.fill(Cell{});
  return cells;
}

std::size_t Count(const std::string& haystack, const std::string& needle) {
  std::size_t n = 0;
  for (std::size_t at = haystack.find(needle); at != std::string::npos;
       at = haystack.find(needle, at + needle.size()))
    ++n;
  return n;
}

TEST(TerminalCaps, NoScreenWhereTerminfoCannotDriveOne) {
  for (const char* term : {"", "dumb", "no-such-terminal-type"}) {
    TerminalCaps caps;
    EXPECT_FALSE(LoadTerminalCaps(term, caps)) << term;
  }
  for (const char* term : {"xterm-256color", "xterm", "linux", "vt100", "screen"}) {
    TerminalCaps caps;
    EXPECT_TRUE(LoadTerminalCaps(term, caps)) << term;
  }
}

TEST(TerminalCaps, ColoursSwapRedAndBlueAndFallBackToBold) {
  const int ansi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(AnsiColour(pc), ansi[pc]) << pc;

  TerminalCaps full = Load("xterm-256color");
  EXPECT_EQ(full.colours, 16);
  EXPECT_EQ(full.pen[0x1C], "\x1b(B\x1b[m\x1b[91m\x1b[44m");         // light red on blue
  EXPECT_EQ(full.pen[0x9E], "\x1b(B\x1b[m\x1b[5m\x1b[93m\x1b[44m");  // blinking yellow
  TerminalCaps eight = Load("xterm");
  EXPECT_EQ(eight.colours, 8);
  EXPECT_EQ(eight.pen[0x1C], "\x1b(B\x1b[m\x1b[1m\x1b[31m\x1b[44m");  // bright as bold
  EXPECT_EQ(eight.pen[0x78], "\x1b(B\x1b[m\x1b[1m\x1b[30m\x1b[47m");
  EXPECT_EQ(Load("linux").colours, 8);
  EXPECT_EQ(Load("vt100").colours, 0);
}

// Every string is ready to send: padding interpreted, never "$<" (vt100 pads nearly all of its).
TEST(TerminalCaps, PaddingIsInterpretedNeverSent) {
  for (const char* term : {"vt100", "vt220", "xterm", "linux", "ansi"}) {
    TerminalCaps caps = Load(term);
    std::string all = caps.takeOver + caps.handBack + caps.clear + caps.hideCursor +
                      caps.showCursor + caps.bell + caps.enterLineDrawing + caps.exitLineDrawing +
                      caps.insertStart + caps.insertEnd;
    for (const std::string& pen : caps.pen) all += pen;
    for (const std::string& move : caps.moveTo) all += move;
    EXPECT_EQ(all.find("$<"), std::string::npos) << term;
  }
  EXPECT_EQ(Load("vt100").Move(0, 0), "\x1b[1;1H");
}

TEST(TerminalCaps, DirectColourTakesThePcPalette) {
  TerminalCaps direct = Load("xterm-direct");
  EXPECT_TRUE(direct.directColour);
  // Brown on blue, and bright white on red: the CGA values, not the colour numbers.
  EXPECT_EQ(direct.pen[0x16], "\x1b(B\x1b[m\x1b[38:2::170:85:0m\x1b[48:2::0:0:170m");
  EXPECT_EQ(direct.pen[0x4F], "\x1b(B\x1b[m\x1b[38:2::255:255:255m\x1b[48:2::170:0:0m");
  EXPECT_FALSE(Load("xterm-256color").directColour);
  EXPECT_EQ(PcPaletteRgb(6), 0xAA5500);
  EXPECT_EQ(PcPaletteRgb(8), 0x555555);
}

// Outside UTF-8 the frames use the terminal's line drawing where its acsc has them as ASCII
// (double lines as single ones), plain ASCII otherwise, and nothing above 7F is ever sent.
TEST(TerminalCaps, GlyphsFollowTheCharacterSet) {
  struct Case {
    const char* term;
    bool utf8;
    std::string doubleEdge, corner, sharpS;
    bool lineDrawing;
  };
  const Case cases[] = {
      {"xterm-256color", true, "\u2550", "\u2554", "\u00df", false},
      {"vt100", false, "q", "l", "B", true},
      {"linux", false, "q", "l", "B", true},
      {"ansi", false, "=", "+", "B", false},  // its acsc maps to bytes above 7F
  };
  for (const Case& c : cases) {
    TerminalCaps caps;
    ASSERT_TRUE(LoadTerminalCaps(c.term, caps, c.utf8)) << c.term;
    EXPECT_EQ(caps.glyphs[0xCD].bytes, c.doubleEdge) << c.term;
    EXPECT_EQ(caps.glyphs[0xC9].bytes, c.corner) << c.term;
    EXPECT_EQ(caps.glyphs[0xE1].bytes, c.sharpS) << c.term;
    EXPECT_EQ(caps.glyphs[0xC9].lineDrawing, c.lineDrawing) << c.term;
    EXPECT_EQ(caps.glyphs['A'].bytes, "A") << c.term;
    if (c.utf8) continue;
    for (const TerminalGlyph& glyph : caps.glyphs) {
      ASSERT_EQ(glyph.bytes.size(), 1u) << c.term;
      auto byte = static_cast<unsigned char>(glyph.bytes[0]);
      EXPECT_TRUE(byte >= 0x20 && byte <= 0x7E) << c.term << " " << int(byte);
    }
  }
}

TEST(TerminalCaps, LocaleCharacterSetDecidesUtf8) {
  const char* saved = getenv("LC_ALL");
  std::string keep = saved != nullptr ? saved : "";
  for (auto [locale, utf8] :
       {std::pair{"C", false}, std::pair{"POSIX", false}, std::pair{"C.UTF-8", true}}) {
    setenv("LC_ALL", locale, 1);
    EXPECT_EQ(LocaleUsesUtf8(), utf8) << locale;
  }
  if (saved != nullptr)
    setenv("LC_ALL", keep.c_str(), 1);
  else
    unsetenv("LC_ALL");
}

TEST(ComposeFrame, SendsOnlyTheCellsThatChanged) {
  TerminalCaps caps = Load("xterm-256color");
  TerminalView shown;
  ScreenCells cells = Blank();
  CursorState cursor{.row = 0, .column = 0, .visible = false};
  std::string first = ComposeFrame(caps, shown, cells, cursor, {}, 0);
  EXPECT_EQ(first.rfind(caps.clear, 0), 0u);  // the first frame redraws the terminal
  EXPECT_EQ(Count(first, " "), static_cast<std::size_t>(kScreenCells));
  EXPECT_EQ(ComposeFrame(caps, shown, cells, cursor, {}, 0), "");

  cells[5 * 80 + 10] = {'A', 0x1F};
  cells[5 * 80 + 11] = {'B', 0x1F};
  cells[20 * 80 + 3] = {'C', 0x07};
  std::string frame = ComposeFrame(caps, shown, cells, cursor, {}, 0);
  EXPECT_EQ(frame,
            caps.Move(5, 10) + caps.pen[0x1F] + "AB" + caps.Move(20, 3) + caps.pen[0x07] + "C");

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
  EXPECT_EQ(frame, caps.Move(0, 0) + glyphs);
  EXPECT_EQ(glyphs.substr(0, 3), "\u2190");  // ESC shows as its arrow
  // The only ESC bytes in the frame are the cursor motion's own.
  EXPECT_EQ(Count(frame, "\x1b"), Count(caps.Move(0, 0), "\x1b"));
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
  EXPECT_EQ(Count(frame, " "), static_cast<std::size_t>(20 * 60 - 1));
  EXPECT_EQ(shown.cursorShown, 0);  // the cursor stands outside: hidden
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

TEST(Transcript, PlainLinesReplaceControlCharacters) {
  EXPECT_EQ(Cp437ToUtf8Line("TELVO v1.05"), "TELVO v1.05");
  EXPECT_EQ(Cp437ToUtf8Line(std::string("\x1b[31m\x00\x7f\xff\xc9\xcd\xbb", 11)),
            "\u2190[31m \u2302\u00a0\u2554\u2550\u2557");
  EXPECT_EQ(Cp437ToUtf8Line("\r\n\t\x07"), "\u266a\u25d9\u25cb\u2022");
  EXPECT_EQ(Cp437Glyph(0x01), U'\u263A');
  EXPECT_EQ(Cp437Glyph(0xB0), U'\u2591');
  EXPECT_EQ(Cp437Glyph(0xE1), U'\u00DF');
}

TEST(Transcript, WithoutATerminalThereIsNoScreenAndLinesGoToStdout) {
  // The test's standard output is a pipe or a file under ctest; make sure of it.
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  int savedOut = dup(STDOUT_FILENO);
  int savedErr = dup(STDERR_FILENO);
  dup2(pipeFds[1], STDOUT_FILENO);
  dup2(pipeFds[1], STDERR_FILENO);
  bool started = StartPresenter();
  bool present = ScreenPresent();
  TranscriptLine(std::string("Node \x1b[2J", 9));
  ReportLine("telvo: File not found: /x");
  StopPresenter();
  dup2(savedOut, STDOUT_FILENO);
  dup2(savedErr, STDERR_FILENO);
  close(savedOut);
  close(savedErr);
  close(pipeFds[1]);
  std::string got;
  char buf[256];
  for (ssize_t n; (n = read(pipeFds[0], buf, sizeof buf)) > 0;)
    got.append(buf, static_cast<std::size_t>(n));
  close(pipeFds[0]);
  EXPECT_FALSE(started);
  EXPECT_FALSE(present);
  EXPECT_EQ(got, "Node \u2190[2J\ntelvo: File not found: /x\n");
}

}  // namespace
}  // namespace telvo
