// What the presenter takes from real terminfo entries: no screen where terminfo cannot drive one,
// colours with red and blue swapped (bold where there are no colours), padding interpreted, the
// PC palette for direct colour, and glyphs that follow the character set and the locale.
#include "platform/terminal/terminal_caps.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/terminal/terminal_frame.h"
#include "platform/terminal_entries.h"

namespace telvo {
namespace {

using test::Blank;
using test::Count;
using test::Load;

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

  TerminalCaps full = Load("xterm-16color");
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

// With 256 colours the PC's own values go out as the nearest fixed palette entries, so light grey
// is #A8A8A8 beside white, whatever the user's 16-colour theme makes of colour 7.
TEST(TerminalCaps, TwoHundredFiftySixColoursTakeThePcValuesNearestEntries) {
  const struct {
    int pc;
    int index;
  } kNearest[] = {{0, 16},   {1, 19},   {2, 34},   {3, 37},  {4, 124}, {5, 127},
                  {6, 130},  {7, 248},  {8, 240},  {9, 63},  {10, 83}, {11, 87},
                  {12, 203}, {13, 207}, {14, 227}, {15, 231}};
  for (const auto& [pc, index] : kNearest)
    EXPECT_EQ(Palette256Index(PcPaletteRgb(pc)), index) << "PC colour " << pc;
  for (const char* term : {"xterm-256color", "tmux-256color", "screen-256color"}) {
    TerminalCaps caps = Load(term);
    EXPECT_EQ(caps.colours, 256) << term;
    EXPECT_FALSE(caps.directColour) << term;
  }
  TerminalCaps caps = Load("xterm-256color");
  EXPECT_EQ(caps.pen[0x78], "\x1b(B\x1b[m\x1b[38;5;240m\x1b[48;5;248m");  // the run's text
  EXPECT_EQ(caps.pen[0xCE], "\x1b(B\x1b[m\x1b[5m\x1b[38;5;227m\x1b[48;5;124m");
}

// Without colour (NO_COLOR) no pen sends a colour, whatever the terminal takes; bold and reverse
// stand in as on a terminal without colours, so frames and error lines stay apart from the rest.
TEST(TerminalCaps, NoColourSendsNoColourButBoldAndReverse) {
  for (const char* term : {"xterm-256color", "xterm-direct", "xterm", "linux", "vt100"}) {
    TerminalCaps caps;
    ASSERT_TRUE(LoadTerminalCaps(term, caps, true, false)) << term;
    EXPECT_EQ(caps.colours, 0) << term;
    EXPECT_FALSE(caps.directColour) << term;
    for (int attr = 0; attr < 256; ++attr) {
      const std::string& pen = caps.pen[static_cast<std::size_t>(attr)];
      for (const char* colour : {"\x1b[3", "\x1b[4", "\x1b[9", "\x1b[10", "38;", "48;", ";3", ";4"})
        EXPECT_EQ(pen.find(colour), std::string::npos) << term << " attribute " << attr;
    }
  }
  TerminalCaps caps;
  ASSERT_TRUE(LoadTerminalCaps("xterm-256color", caps, true, false));
  EXPECT_EQ(caps.pen[0x07], "\x1b(B\x1b[m");                       // light grey on black: plain
  EXPECT_EQ(caps.pen[0x1C], "\x1b(B\x1b[m\x1b[1m\x1b[7m");         // light red on blue
  EXPECT_EQ(caps.pen[0x9E], "\x1b(B\x1b[m\x1b[5m\x1b[1m\x1b[7m");  // blinking yellow on blue
  EXPECT_EQ(caps.pen[0x70], "\x1b(B\x1b[m\x1b[7m");                // black on light grey
}

// NO_COLOR asks for no colours when it is set and not empty, whatever its value.
TEST(TerminalCaps, NoColourWhenNoColorIsSetAndNotEmpty) {
  const char* before = std::getenv("NO_COLOR");
  const std::string saved = before != nullptr ? before : "";
  for (const auto& [value, wanted] :
       {std::pair<const char*, bool>{nullptr, true}, {"", true}, {"1", false}, {"0", false}}) {
    if (value == nullptr)
      unsetenv("NO_COLOR");
    else
      setenv("NO_COLOR", value, 1);
    EXPECT_EQ(ColourWanted(), wanted) << (value == nullptr ? "unset" : value);
  }
  if (before != nullptr)
    setenv("NO_COLOR", saved.c_str(), 1);
  else
    unsetenv("NO_COLOR");
}

// Every string is ready to send: padding interpreted, never "$<" (vt100 pads nearly all of its).
// Where the terminal has XON/XOFF (vt100, vt220) there is no padding at all: no pad character.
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
  // Padding depends on the line's speed, which terminfo takes from standard output: a terminal
  // at 38400 baud, where vt100's $<5> would be 19 pad characters.
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  termios modes{};
  ASSERT_EQ(tcgetattr(slave, &modes), 0);
  cfsetospeed(&modes, B38400);
  ASSERT_EQ(tcsetattr(slave, TCSANOW, &modes), 0);
  std::fflush(stdout);
  const int savedOut = dup(STDOUT_FILENO);
  dup2(slave, STDOUT_FILENO);
  std::vector<TerminalCaps> loaded;
  for (const char* term : {"vt100", "vt220"}) loaded.push_back(Load(term));
  dup2(savedOut, STDOUT_FILENO);
  for (int fd : {savedOut, slave, master}) close(fd);
  for (const TerminalCaps& caps : loaded) {
    const std::string term = &caps == &loaded[0] ? "vt100" : "vt220";
    std::string all = caps.takeOver + caps.handBack + caps.clear;
    for (const std::string& pen : caps.pen) all += pen;
    for (const std::string& move : caps.moveTo) all += move;
    EXPECT_EQ(all.find('\0'), std::string::npos) << term;
  }
}

// The cursor motions aimed at a screen centred on a larger terminal lead to its cells there.
TEST(TerminalCaps, MotionsAimAtTheScreensPlace) {
  TerminalCaps caps = Load("xterm-256color");
  EXPECT_EQ(caps.Move(0, 0), "\x1b[1;1H");
  AimCursorMotions(caps, 12, 26);
  EXPECT_EQ(caps.Move(0, 0), "\x1b[13;27H");
  EXPECT_EQ(caps.Move(24, 79), "\x1b[37;106H");
  AimCursorMotions(caps, 0, 0);
  EXPECT_EQ(caps.Move(24, 79), "\x1b[25;80H");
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

}  // namespace
}  // namespace telvo
