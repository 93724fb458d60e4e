// Whether a text reads as UTF-8: a text read in pieces (a request text copied line by line) is
// followed byte by byte, so that a character split between two pieces is still seen whole.
#pragma once

#include <string_view>

#include "platform/terminal/utf8.h"

namespace telvo {

// What the bytes seen so far tell: whether they are well-formed UTF-8, and whether any of them
// is beyond ASCII. Starts as an empty text.
struct Utf8Reading {
  Utf8Decoder decoder;  // where the text stands: between characters or inside one
  bool wellFormed = true;
  bool beyondAscii = false;
};

// Follows the next bytes of the text (well-formed as platform/terminal/utf8.h decodes it).
void ReadUtf8(Utf8Reading& reading, std::string_view bytes);

// Whether the whole text seen reads as UTF-8 and holds at least one character beyond ASCII: a
// text written by a Linux editor, not one in code page 437 (whose bytes 80-FF seldom form UTF-8).
bool ReadsAsUtf8BeyondAscii(const Utf8Reading& reading);

}  // namespace telvo
