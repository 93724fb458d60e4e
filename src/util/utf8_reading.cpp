// Following a text byte by byte to tell whether it reads as UTF-8.
#include "util/utf8_reading.h"

namespace telvo {

void ReadUtf8(Utf8Reading& reading, std::string_view bytes) {
  for (const char ch : bytes) {
    if (!reading.wellFormed) return;
    const auto byte = static_cast<unsigned char>(ch);
    if (reading.decoder.pendingBytes == 0 && byte >= 0x80) reading.beyondAscii = true;
    if (TakeUtf8Byte(reading.decoder, byte) == Utf8Step::kMalformed) reading.wellFormed = false;
  }
}

bool ReadsAsUtf8BeyondAscii(const Utf8Reading& reading) {
  return reading.wellFormed && reading.decoder.pendingBytes == 0 && reading.beyondAscii;
}

}  // namespace telvo
