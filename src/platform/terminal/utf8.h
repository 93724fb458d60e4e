// UTF-8 decoding, the one decoder of the program: byte by byte, so that a text read in pieces is
// followed as one, and the character at a place in a text. Well-formed UTF-8 is a byte 00-7F
// alone, or a lead byte C2-F4 and its continuation bytes, without overlong forms, surrogates or
// code points past 10FFFF.
#pragma once

#include <cstddef>
#include <string_view>

namespace telvo {

// Where a decoder stands in the text: between characters, or inside one. Starts between two.
struct Utf8Decoder {
  int pendingBytes = 0;         // continuation bytes the current character still needs
  unsigned char lowest = 0x80;  // the range the next continuation byte must fall in
  unsigned char highest = 0xBF;
  char32_t code = 0;  // the code point, so far
};

// What one byte did: it ended a character (its code point is then the decoder's code), the
// character needs more bytes, or the byte cannot stand where it does.
enum class Utf8Step { kCharacter, kMore, kMalformed };

// Takes the next byte of the text. After kMalformed the decoder stands between characters again.
Utf8Step TakeUtf8Byte(Utf8Decoder& decoder, unsigned char byte);

// One character of a text: its code point and the bytes it takes.
struct Utf8Character {
  char32_t code = 0;
  std::size_t length = 0;
};

// The well-formed character that begins at text[at]; length 0 when the bytes there are none (a
// byte that begins no character, a continuation byte out of its range, or a character cut short
// by the end of the text).
Utf8Character Utf8CharacterAt(std::string_view text, std::size_t at);

}  // namespace telvo
