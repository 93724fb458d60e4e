// What the presenter needs to know of a terminal, read once from terminfo and turned into ready
// byte strings: a cursor motion for every cell, a full pen change for every attribute, the bytes
// of every code page 437 glyph, and the take-over and hand-back sequences. Every string has its
// terminfo padding interpreted by tputs, so no "$<...>" is ever sent. Frames are then composed
// without calling terminfo again, and a signal handler can hand the terminal back with bytes
// computed in advance.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/terminal/terminal_colours.h"
#include "platform/terminal/video.h"

struct term;  // ncurses' TERMINAL: the terminfo entry, kept for re-aiming the cursor motions

namespace telvo {

// How one character code reaches the terminal: its bytes, and whether they are meant for the
// terminal's line-drawing set (sent between enterLineDrawing and exitLineDrawing).
struct TerminalGlyph {
  std::string bytes;
  bool lineDrawing = false;
};

// Everything the presenter sends to the terminal, made ready by LoadTerminalCaps.
struct TerminalCaps {
  int colours = 0;  // 256, 16, 8, or 0 (no colour: bold and reverse stand in); with 256 the PC
                    // colours go out as the palette entries nearest their own values
  bool directColour = false;  // setaf/setab take 24-bit RGB: the PC palette's own values are sent
  bool altScreen = false;     // smcup/rmcup exist
  bool wrapsEarly = false;    // auto margins without the xenl glitch: the last column wraps at once
  bool utf8 = true;           // glyphs as UTF-8; otherwise ASCII and the terminal's line drawing
  std::string takeOver;       // alternate screen, line-drawing set chosen, attributes reset, cursor
                              // hidden
  std::string handBack;       // attributes reset, cursor visible, main screen; without an alternate
                         // screen the screen is cleared, so nothing drawn stays under the shell
  std::string clear;  // attributes reset and the whole screen blanked
  std::string hideCursor;
  std::string showCursor;
  std::string bell;
  // The question after a frame, "where is the cursor?" (u7), when it is the ANSI one whose answer
  // TerminalAnswers reads (ESC [ 6 n); empty otherwise.
  std::string askPosition;
  std::string enterLineDrawing;    // smacs; empty when no glyph uses the line-drawing set
  std::string exitLineDrawing;     // rmacs
  bool penEndsLineDrawing = true;  // every pen leaves the line-drawing set (its sgr0 has rmacs)
  // Inserting one character at the cursor: insertStart, the character, insertEnd (smir/rmir, or
  // ich1 or ich(1) with an empty end). Empty insertStart: the terminal cannot insert.
  std::string insertStart;
  std::string insertEnd;
  std::array<std::string, 256> pen;  // sets the attribute from any previous state
  // Changing only the colours, for a pen whose modes (penModes: blink, and bold or reverse where
  // they stand in for colours) stay: the foreground of an attribute (on 8 and 16 colours it may
  // depend on the background: PenColoursOn), the background of a PC colour 0 to 7. Empty where
  // the terminal has no colours.
  std::array<std::string, 256> foreground;
  std::array<std::string, 8> background;
  std::array<int, 256> penModes{};
  // The attributes as the terminal shows them: look[a] == look[b] when their pens send the same
  // bytes (PC colours that go out alike, or a terminal without colours). The smallest attribute
  // of each such set.
  std::array<int, 256> look{};
  // The attributes whose blanks the terminal shows alike, keyed the same way: on a terminal
  // without colours those that differ in their foreground's colour alone (bold kept, which
  // lightens a reversed blank); with colours as look.
  std::array<int, 256> blankLook{};
  // Blanks by erasing (ech) in the pen's background, when the terminal erases in the background
  // colour (bce) and has colours: eraseChars[n] erases n cells from the cursor, which stays.
  // Empty strings where it cannot.
  std::vector<std::string> eraseChars;
  bool backColourErase = false;  // bce: a clear fills with the pen's background
  std::string clearScreen;       // clear (or its stand-in), the pen left as it is
  // Shorter cursor motions within a row: toColumn[c] (hpa, aimed like moveTo), right[n] and
  // left[n] (n cells; cuf, cuf1, cub, cub1), carriageReturn (cr, to the terminal's column 0).
  // Empty strings where the terminal has no such motion.
  std::vector<std::string> toColumn;
  std::vector<std::string> right;
  std::vector<std::string> left;
  std::string carriageReturn;
  std::array<TerminalGlyph, 256> glyphs;
  std::vector<std::string> moveTo;  // kScreenCells cursor motions, row-major, to the screen's cells
  int moveTop = 0;   // the terminal row and column that moveTo puts the screen's top-left cell at
  int moveLeft = 0;  // (AimCursorMotions)
  std::string cursorAddress;             // cup as terminfo holds it
  std::string columnAddress;             // hpa as terminfo holds it
  std::shared_ptr<struct ::term> entry;  // the terminfo entry the strings came from

  // The cursor motion to the screen's row and column (from 0).
  const std::string& Move(int row, int column) const {
    return moveTo[static_cast<std::size_t>(row * kScreenColumns + column)];
  }
};

// The terminal type as the presenter can drive it, with glyphs for a UTF-8 or a non-UTF-8
// character set. Without colour (colour false: NO_COLOR) the pens send no colour at all and take
// what a terminal without colours takes: bold for a bright foreground, reverse for a background
// that is not black, blink as always. False (no screen) when term is empty or "dumb", terminfo
// does not know it, or it cannot address the cursor.
[[nodiscard]] bool LoadTerminalCaps(const std::string& term, TerminalCaps& caps, bool utf8 = true,
                                    bool colour = true);

// Makes moveTo put the screen's top-left cell at the terminal's row top and column left (from 0),
// for a screen centred on a larger terminal. Nothing to do when it already does. Uses the
// terminfo entry: one thread at a time.
void AimCursorMotions(TerminalCaps& caps, int top, int left);

// False when the user asks for no colours: NO_COLOR is set and not empty (no-color.org).
bool ColourWanted();

// True when the character set of the user's locale (LC_ALL, LC_CTYPE, LANG) is UTF-8.
bool LocaleUsesUtf8();

}  // namespace telvo
