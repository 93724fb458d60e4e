// UTF-8 decoding byte by byte, after the Unicode standard's table of well-formed byte sequences.
#include "platform/terminal/utf8.h"

namespace telvo {

// Validates while decoding: a lead byte sets how many continuation bytes must follow and, where
// needed, a narrower range for the first of them, so an ill-formed sequence is refused as early as
// its second byte. Utf8CharacterAt runs a fresh decoder until one character ends, and so keeps no
// state between calls.
Utf8Step TakeUtf8Byte(Utf8Decoder& decoder, unsigned char byte) {
  if (decoder.pendingBytes > 0) {
    if (byte < decoder.lowest || byte > decoder.highest) {
      // The refused byte is used up and not tried as a lead byte; a caller wanting that must pass
      // it again.
      decoder = Utf8Decoder{};
      return Utf8Step::kMalformed;
    }
    // E2 82 AC grows as 2, 0x82, 0x20AC.
    decoder.code = (decoder.code << 6) | (byte & 0x3F);
    // Only the second byte's range is ever narrowed.
    decoder.lowest = 0x80;
    decoder.highest = 0xBF;
    return --decoder.pendingBytes == 0 ? Utf8Step::kCharacter : Utf8Step::kMore;
  }
  decoder.lowest = 0x80;
  decoder.highest = 0xBF;
  if (byte < 0x80) {
    decoder.code = byte;
    return Utf8Step::kCharacter;
  }
  if (byte >= 0xC2 && byte <= 0xDF) {
    decoder.pendingBytes = 1;
    decoder.code = byte & 0x1F;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    decoder.pendingBytes = 2;
    decoder.code = byte & 0x0F;
    if (byte == 0xE0) decoder.lowest = 0xA0;   // no overlong form
    if (byte == 0xED) decoder.highest = 0x9F;  // no surrogate
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    decoder.pendingBytes = 3;
    decoder.code = byte & 0x07;
    if (byte == 0xF0) decoder.lowest = 0x90;   // no overlong form
    if (byte == 0xF4) decoder.highest = 0x8F;  // nothing past 10FFFF
  } else {
    decoder = Utf8Decoder{};
    return Utf8Step::kMalformed;
  }
  return Utf8Step::kMore;
}

Utf8Character Utf8CharacterAt(std::string_view text, std::size_t at) {
  Utf8Decoder decoder;
  for (std::size_t i = at; i < text.size(); ++i) {
    switch (TakeUtf8Byte(decoder, static_cast<unsigned char>(text[i]))) {
      case Utf8Step::kCharacter:
        return {decoder.code, i - at + 1};
      case Utf8Step::kMalformed:
        return {};
      case Utf8Step::kMore:
        break;
    }
  }
  // Also reached when at is not inside the text.
  return {};
}

}  // namespace telvo
