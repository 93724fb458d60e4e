// Following a text byte by byte to tell whether it reads as UTF-8.
#include "util/utf8_reading.h"

namespace telvo {
namespace {

// Sets the continuation bytes a lead byte needs and the range of the first of them; false for a
// byte that cannot begin a character.
bool BeginCharacter(Utf8Reading& reading, unsigned char lead) {
  reading.lowest = 0x80;
  reading.highest = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    reading.pendingBytes = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    reading.pendingBytes = 2;
    if (lead == 0xE0) reading.lowest = 0xA0;   // no overlong form
    if (lead == 0xED) reading.highest = 0x9F;  // no surrogate
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    reading.pendingBytes = 3;
    if (lead == 0xF0) reading.lowest = 0x90;   // no overlong form
    if (lead == 0xF4) reading.highest = 0x8F;  // nothing past 10FFFF
  } else {
    return false;
  }
  return true;
}

}  // namespace

void ReadUtf8(Utf8Reading& reading, std::string_view bytes) {
  for (const char ch : bytes) {
    if (!reading.wellFormed) return;
    const auto byte = static_cast<unsigned char>(ch);
    if (reading.pendingBytes > 0) {
      if (byte < reading.lowest || byte > reading.highest) {
        reading.wellFormed = false;
        return;
      }
      --reading.pendingBytes;
      reading.lowest = 0x80;
      reading.highest = 0xBF;
      continue;
    }
    if (byte < 0x80) continue;
    reading.beyondAscii = true;
    if (!BeginCharacter(reading, byte)) reading.wellFormed = false;
  }
}

bool ReadsAsUtf8BeyondAscii(const Utf8Reading& reading) {
  return reading.wellFormed && reading.pendingBytes == 0 && reading.beyondAscii;
}

}  // namespace telvo
