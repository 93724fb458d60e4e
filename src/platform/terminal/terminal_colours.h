// How the PC's 16 colours go out on a terminal: the PC's own RGB values, the nearest entries of
// the 256-colour palette, or the terminal's own 8 or 16 colours. On those a foreground that the
// terminal's palette would show too close to its background (white on light grey in xterm, whose
// colours 15 and 7 are #FFFFFF and #E5E5E5) takes the colour nearest to it that stands out.
#pragma once

#include <array>
#include <string>

namespace telvo {

// ANSI colour number of a PC colour: red and blue trade places (bits 0 and 2 swap).
int AnsiColour(int pcColour);

// The entry of the 256-colour palette (its fixed 6 x 6 x 6 cube, 16 to 231, and grey ramp, 232 to
// 255) nearest to an RGB value 0xRRGGBB.
int Palette256Index(int rgb);

// The PC's own RGB value of a colour 0 to 15 (the CGA palette, brown included), as 0xRRGGBB.
int PcPaletteRgb(int pcColour);

// The RGB values (0xRRGGBB) of a terminal's colours 0 to 15 as its type shows them by default
// (8 to 15 are the bright ones, which a terminal of 8 colours shows for bold): the VGA palette on
// the Linux console (TERM linux...), xterm's default palette on every other terminal.
std::array<int, 16> TerminalPalette(const std::string& term);

// The colours a pen sets for a PC attribute: colour numbers for setaf and setab, and bold where
// a terminal of 8 colours shows a bright foreground by it.
struct PenColours {
  int foreground = 0;
  int background = 0;
  bool bold = false;
};

// The pen colours of a PC attribute on a terminal of colours colours (256, 16 or 8). With 256,
// the entries nearest the PC's own values. With 16 or 8, the PC colours' own ANSI colours, but a
// foreground whose colour on palette lies nearer its background than half as far as the two PC
// colours lie takes, of the colours that lie at least that far, the one nearest its PC value.
PenColours PenColoursOn(int attr, int colours, const std::array<int, 16>& palette);

}  // namespace telvo
