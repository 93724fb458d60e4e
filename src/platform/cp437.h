// Code page 437 as the screen shows it: every one of the 256 character codes has a printable
// Unicode glyph (00 a blank, 01-1F the PC's symbols, 7F U+2302, FF U+00A0), so no code reaches a
// terminal or a plain-text line as a control character.
#pragma once

#include <cstdint>
#include <string_view>

namespace telvo {

// The Unicode code point the PC shows for the character code.
char32_t Cp437Glyph(std::uint8_t code);

// The same glyph encoded as UTF-8 (one to three bytes).
std::string_view Cp437Utf8(std::uint8_t code);

}  // namespace telvo
