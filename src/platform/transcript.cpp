// Plain lines on standard output for the run without a screen.
#include "platform/transcript.h"

#include <unistd.h>

#include "platform/cp437.h"
#include "platform/fd_write.h"
#include "platform/presenter.h"

namespace telvo {

std::string Cp437ToUtf8Line(const std::string& cp437Text) {
  std::string out;
  out.reserve(cp437Text.size());
  // Where char is signed, bytes from 0x80 up are negative; the cast makes them 128 to 255.
  for (char ch : cp437Text) out += Cp437Utf8(static_cast<std::uint8_t>(ch));
  return out;
}

namespace {

// The length of the well-formed UTF-8 sequence of a printable character at text[at], or 0.
std::size_t PrintableUtf8Length(const std::string& text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(at);
  if (lead >= 0x20 && lead < 0x7F) return 1;
  std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                       : lead >= 0xE0 && lead <= 0xEF ? 3
                       : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                      : 0;
  // Checked before the loop, so no continuation byte is read past the end of text.
  if (length == 0 || at + length > text.size()) return 0;
  // Strips the length bits of the lead: for E2 82 AC, code is 2, then 0x82, then 0x20AC.
  char32_t code = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(at + i) & 0x3F);
  }
  // Indexed by length, to turn away overlong forms: E0 80 80 decodes to 0, below 0x800.
  const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  if (code < 0xA0) return 0;  // C1 controls
  return length;
}

}  // namespace

std::string PrintableText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = PrintableUtf8Length(text, at);
    if (length == 0) {
      // Only one byte is consumed, so a sequence starting at the next is still found: 82 C3 A9
      // converts 82 alone, then keeps C3 A9.
      out += Cp437Utf8(static_cast<std::uint8_t>(text[at]));
      ++at;
    } else {
      out.append(text, at, length);
      at += length;
    }
  }
  return out;
}

void TranscriptLine(const std::string& cp437Text) {
  if (ScreenPresent()) return;
  // The newline joins after the conversion, since a 0x0A within the text goes through Cp437Utf8
  // like other bytes.
  std::string line = Cp437ToUtf8Line(cp437Text) + "\n";
  WriteAll(STDOUT_FILENO, line.data(), line.size());  // best effort: a closed pipe is no error
}

}  // namespace telvo
