// The run without a screen: each notice, error line and request line the screen would show is
// printed to standard output as one plain UTF-8 line, control characters replaced.
#pragma once

#include <string>

namespace telvo {

// Prints the code page 437 text as one UTF-8 line when there is no screen; nothing otherwise.
void TranscriptLine(const std::string& cp437Text);

// The code page 437 text as UTF-8 for plain output: control characters become their glyphs'
// printable stand-ins, never raw bytes.
std::string Cp437ToUtf8Line(const std::string& cp437Text);

// A text that may mix UTF-8 (Linux paths) with code page 437 bytes (names from host files),
// made safe for a terminal: well-formed UTF-8 stays, but control characters (C0, DEL, C1) and
// bytes that are not well-formed UTF-8 become their code page 437 glyphs.
std::string PrintableText(const std::string& text);

}  // namespace telvo
