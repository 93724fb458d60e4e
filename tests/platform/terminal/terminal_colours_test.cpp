// The colours the pens send on terminals of 8 and 16 colours: every foreground the run screens
// draw on a background stands out from it on the terminal's own palette (white on light grey
// in xterm among them), the Linux console keeps the PC's own colours, and the pure functions
// keep their tables.
#include "platform/terminal/terminal_colours.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/terminal_entries.h"

namespace telvo {
namespace {

using test::Load;

// The (foreground, background) PC colours the run screens draw text in: frames and their light
// and dark edges, notices, the request lines, the error lines.
constexpr int kScreenPairs[][2] = {{8, 7}, {15, 7}, {0, 7}, {15, 4}, {15, 1}, {15, 0}, {7, 0}};

// The terminal colours (0 to 15) a pen's bytes set: 30-37 and 90-97, the latter or bold making
// the foreground bright; 40-47 the background. -1 where the pen sets none.
struct SentColours {
  int foreground = -1;
  int background = -1;
};

SentColours Parse(const std::string& pen) {
  SentColours sent;
  bool bold = false;
  for (std::size_t at = pen.find("\x1b["); at != std::string::npos;
       at = pen.find("\x1b[", at + 2)) {
    const std::size_t end = pen.find('m', at);
    if (end == std::string::npos) break;
    std::string numbers = pen.substr(at + 2, end - at - 2);
    for (std::size_t from = 0; from <= numbers.size();) {
      std::size_t to = numbers.find(';', from);
      if (to == std::string::npos) to = numbers.size();
      const int n = to == from ? 0 : std::stoi(numbers.substr(from, to - from));
      if (n == 1) bold = true;
      if (n >= 30 && n <= 37) sent.foreground = n - 30;
      if (n >= 90 && n <= 97) sent.foreground = n - 90 + 8;
      if (n >= 40 && n <= 47) sent.background = n - 40;
      from = to + 1;
    }
  }
  if (bold && sent.foreground >= 0 && sent.foreground < 8) sent.foreground += 8;
  return sent;
}

double Distance(int rgb, int other) {
  double sum = 0;
  for (int shift : {16, 8, 0}) {
    const int d = ((rgb >> shift) & 0xFF) - ((other >> shift) & 0xFF);
    sum += d * d;
  }
  return std::sqrt(sum);
}

TEST(TerminalColours, EveryScreenForegroundStandsOutOnTheTerminalsPalette) {
  const struct {
    const char* term;
    int colours;
  } kTerminals[] = {{"xterm", 8}, {"xterm-16color", 16}, {"linux", 8}, {"screen", 8}};
  for (const auto& [term, colours] : kTerminals) {
    const TerminalCaps caps = Load(term);
    ASSERT_EQ(caps.colours, colours) << term;
    const std::array<int, 16> palette = TerminalPalette(term);
    for (const auto& [fg, bg] : kScreenPairs) {
      const int attr = bg << 4 | fg;
      const SentColours sent = Parse(caps.pen[static_cast<std::size_t>(attr)]);
      ASSERT_GE(sent.foreground, 0) << term << " attr " << attr;
      ASSERT_GE(sent.background, 0) << term << " attr " << attr;
      EXPECT_GE(Distance(palette[static_cast<std::size_t>(sent.foreground)],
                         palette[static_cast<std::size_t>(sent.background)]),
                64)
          << term << ": PC " << fg << " on " << bg << " goes out as " << sent.foreground << " on "
          << sent.background;
      // A pen changed by its colours alone sends the same foreground.
      EXPECT_EQ(Parse(caps.foreground[static_cast<std::size_t>(attr)]).foreground % 8,
                sent.foreground % 8)
          << term << " attr " << attr;
    }
  }
}

TEST(TerminalColours, WithoutColoursTheTextStandsInReverseOrNot) {
  for (const char* term : {"vt100", "xterm"}) {
    TerminalCaps caps;
    ASSERT_TRUE(LoadTerminalCaps(term, caps, true, false)) << term;
    for (const auto& [fg, bg] : kScreenPairs) {
      const std::string& pen = caps.pen[static_cast<std::size_t>(bg << 4 | fg)];
      EXPECT_EQ(Parse(pen).foreground, -1) << term;
      EXPECT_EQ(test::Count(pen, caps.pen[0x70].substr(caps.pen[0x07].size())) == 1, bg != 0)
          << term << ": PC " << fg << " on " << bg;
    }
  }
}

TEST(TerminalColours, ThePcsOwnColoursWhereThePaletteShowsThemApart) {
  const std::array<int, 16> vga = TerminalPalette("linux");
  const std::array<int, 16> xterm = TerminalPalette("xterm-16color");
  for (int fg = 0; fg < 16; ++fg)
    for (int bg = 0; bg < 8; ++bg) {
      const int attr = bg << 4 | fg;
      // The VGA palette is the PC's: nothing moves.
      const PenColours onVga = PenColoursOn(attr, 16, vga);
      EXPECT_EQ(onVga.foreground, AnsiColour(fg)) << attr;
      EXPECT_EQ(onVga.background, AnsiColour(bg)) << attr;
      EXPECT_EQ(PenColoursOn(attr, 16, xterm).background, AnsiColour(bg)) << attr;
      const PenColours eight = PenColoursOn(attr, 8, vga);
      EXPECT_EQ(eight.foreground + (eight.bold ? 8 : 0), AnsiColour(fg)) << attr;
    }
  // In xterm white on light grey (#FFFFFF on #E5E5E5) takes the nearest colour that stands out,
  // dark grey; dark grey and black on light grey, white on red and blue stay.
  EXPECT_EQ(PenColoursOn(0x7F, 16, xterm).foreground, 8);
  EXPECT_EQ(PenColoursOn(0x78, 16, xterm).foreground, 8);
  EXPECT_EQ(PenColoursOn(0x70, 16, xterm).foreground, 0);
  EXPECT_EQ(PenColoursOn(0x4F, 16, xterm).foreground, 15);
  EXPECT_EQ(PenColoursOn(0x1F, 16, xterm).foreground, 15);
  const PenColours eight = PenColoursOn(0x7F, 8, xterm);
  EXPECT_EQ(eight.foreground, 0);
  EXPECT_TRUE(eight.bold);
  // The same colour on itself stays itself.
  EXPECT_EQ(PenColoursOn(0x77, 16, xterm).foreground, 7);
  // 256 colours: the entries nearest the PC's values, whatever the palette.
  EXPECT_EQ(PenColoursOn(0x7F, 256, xterm).foreground, 231);
  EXPECT_EQ(PenColoursOn(0x7F, 256, xterm).background, 248);
}

}  // namespace
}  // namespace telvo
