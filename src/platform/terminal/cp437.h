// Code page 437 as the screen shows it: every one of the 256 character codes has a printable
// Unicode glyph (00 a blank, 01-1F the PC's symbols, 7F U+2302, FF U+00A0), so no code reaches a
// terminal or a plain-text line as a control character. Beside it, for terminals that cannot show
// Unicode: a printable ASCII stand-in for every code, and the line-drawing character of the
// terminal's alternate set (a VT100 letter such as 'q' for a horizontal line) for the frame codes.
#pragma once

#include <cstdint>
#include <string_view>

namespace telvo {

// The Unicode code point the PC shows for the character code.
char32_t Cp437Glyph(std::uint8_t code);

// The same glyph encoded as UTF-8 (one to three bytes).
std::string_view Cp437Utf8(std::uint8_t code);

// A printable ASCII character (20 to 7E) that stands in for the glyph: a letter without its
// accent, '+' for a corner or a crossing, '-' or '=' for a horizontal line, '|' for a vertical one.
char Cp437Ascii(std::uint8_t code);

// The VT100 line-drawing letter (terminfo acsc) of a frame code, double lines taken as single
// ones: 'q' for 196 and 205, 'l' for 218 and 201, and so on; 0 for every other code.
char Cp437LineDrawing(std::uint8_t code);

}  // namespace telvo
