// The PC colours on a terminal: palettes, nearest entries, and the foreground that must stand out.
#include "platform/terminal/terminal_colours.h"

namespace telvo {
namespace {

// Turns a PC attribute into the colour numbers a terminal pen needs. With 256 colours, each half
// of the attribute is matched on its own to the nearest palette entry. With 16 or 8, the
// background is fixed first and the foreground is then tested against it on the palette the caller
// passes in. Closeness is a sum of squared channel differences throughout, so no square root is
// needed.
int SquaredDistance(int rgb, int other) {
  int sum = 0;
  for (int shift : {16, 8, 0}) {
    const int d = ((rgb >> shift) & 0xFF) - ((other >> shift) & 0xFF);
    sum += d * d;
  }
  return sum;
}

// The terminal colour (0 to 15) a PC foreground takes on a terminal background colour.
int StandingOut(int fg, int bg, int background, const std::array<int, 16>& palette) {
  const int own = AnsiColour(fg);
  // At least half the PC pair's distance: a quarter of its square.
  const int needed = SquaredDistance(PcPaletteRgb(fg), PcPaletteRgb(bg));
  auto farEnough = [&](int colour) {
    return 4 * SquaredDistance(palette[static_cast<std::size_t>(colour)],
                               palette[static_cast<std::size_t>(background)]) >=
           needed;
  };
  // Equal PC colours need a distance of 0, so text hidden in its own background stays hidden.
  if (farEnough(own)) return own;
  // White on light grey in xterm: 4 * 2028 is below 21675, so 15 fails and 8, the nearest to white
  // that passes, is taken. If nothing passes, own stays.
  int best = own;
  int bestDistance = -1;
  for (int colour = 0; colour < 16; ++colour) {
    if (!farEnough(colour)) continue;
    const int d = SquaredDistance(palette[static_cast<std::size_t>(colour)], PcPaletteRgb(fg));
    if (bestDistance < 0 || d < bestDistance) {
      best = colour;
      bestDistance = d;
    }
  }
  return best;
}

}  // namespace

int AnsiColour(int pcColour) {
  // Bits 1 and 3 stay put: 6 (brown) becomes 3, 1 (blue) becomes 4.
  return (pcColour & 0b1010) | ((pcColour & 1) << 2) | ((pcColour >> 2) & 1);
}

int PcPaletteRgb(int pcColour) {
  static constexpr int kPalette[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                       0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                       0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  return kPalette[pcColour & 15];
}

int Palette256Index(int rgb) {
  // Entries 16 to 231: a 6 x 6 x 6 cube of these levels; 232 to 255: greys from 8 to 238.
  static constexpr int kCubeLevels[6] = {0, 95, 135, 175, 215, 255};
  int best = 16;
  int bestDistance = SquaredDistance(0, rgb);
  for (int index = 16; index < 256; ++index) {
    int entry;
    if (index < 232) {
      entry = kCubeLevels[(index - 16) / 36] << 16 | kCubeLevels[(index - 16) / 6 % 6] << 8 |
              kCubeLevels[(index - 16) % 6];
    } else {
      const int grey = 8 + 10 * (index - 232);
      entry = grey << 16 | grey << 8 | grey;
    }
    // A tie keeps the lower index. 0xAAAAAA goes to grey 248 (168 per channel), nearer than the
    // cube's 175.
    if (const int d = SquaredDistance(entry, rgb); d < bestDistance) {
      best = index;
      bestDistance = d;
    }
  }
  return best;
}

std::array<int, 16> TerminalPalette(const std::string& term) {
  // A prefix test, so longer names that begin with linux match too.
  if (term.rfind("linux", 0) == 0) {
    std::array<int, 16> vga{};
    for (int pc = 0; pc < 16; ++pc)
      vga[static_cast<std::size_t>(AnsiColour(pc))] = PcPaletteRgb(pc);
    return vga;
  }
  return {0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD, 0x00CDCD, 0xE5E5E5,
          0x7F7F7F, 0xFF0000, 0x00FF00, 0xFFFF00, 0x5C5CFF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
}

PenColours PenColoursOn(int attr, int colours, const std::array<int, 16>& palette) {
  const int fg = attr & 15;
  // The mask drops bit 7, blink.
  const int bg = (attr >> 4) & 7;
  if (colours == 256)
    return {.foreground = Palette256Index(PcPaletteRgb(fg)),
            .background = Palette256Index(PcPaletteRgb(bg))};
  const int background = AnsiColour(bg);
  const int foreground = StandingOut(fg, bg, background, palette);
  if (colours == 16) return {.foreground = foreground, .background = background};
  // Foreground 8 goes out as colour 0 with bold.
  return {.foreground = foreground & 7, .background = background, .bold = foreground >= 8};
}

}  // namespace telvo
