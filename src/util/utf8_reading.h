// Whether a text reads as UTF-8: a text read in pieces (a request text copied line by line) is
// followed byte by byte, so that a character split between two pieces is still seen whole.
#pragma once

#include <string_view>

namespace telvo {

// What the bytes seen so far tell: whether they are well-formed UTF-8, and whether any of them
// is beyond ASCII. Starts as an empty text.
struct Utf8Reading {
  int pendingBytes = 0;         // continuation bytes the current character still needs
  unsigned char lowest = 0x80;  // the range the next continuation byte must fall in
  unsigned char highest = 0xBF;
  bool wellFormed = true;
  bool beyondAscii = false;
};

// Follows the next bytes of the text: a well-formed character is one of 00-7F, or a lead byte
// C2-F4 and its continuation bytes, without overlong forms, surrogates or code points past
// 10FFFF.
void ReadUtf8(Utf8Reading& reading, std::string_view bytes);

// Whether the whole text seen reads as UTF-8 and holds at least one character beyond ASCII: a
// text written by a Linux editor, not one in code page 437 (whose bytes 80-FF seldom form UTF-8).
bool ReadsAsUtf8BeyondAscii(const Utf8Reading& reading);

}  // namespace telvo
