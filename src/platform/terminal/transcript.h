// The run without a screen: each notice, error line and request line the screen would show is
// printed to standard output as one plain UTF-8 line, control characters replaced. While the
// screen is up the same lines are kept, and printed after the hand-back, so the terminal's
// scroll-back keeps a record of what the run did. A quiet run prints none of them. A write to
// standard output that fails is remembered, for the run's end to report.
#pragma once

#include <cstddef>
#include <string>

namespace telvo {

// Prints the code page 437 text as one UTF-8 line when there is no screen; keeps it for
// PrintKeptTranscript while the screen is up; does nothing in a quiet run.
void TranscriptLine(const std::string& cp437Text);

// From now on TranscriptLine prints and keeps nothing (true: --quiet), or does (false).
void SetQuietTranscript(bool quiet);

// Prints the lines kept while the screen was up, in the order they came, and forgets them. For
// the presenter, once it has handed the terminal back.
void PrintKeptTranscript();

// Prints the lines kept while the screen was up (the first 64 KB of them), for a handler of an
// ending signal that runs in the main thread once the terminal is handed back: the record of what
// was written stays, as after a stop signal. Async-signal-safe.
void PrintKeptTranscriptForTheEnd() noexcept;

// The error number of the first write to standard output that failed (a full disk under a log
// file, a closed pipe), or 0 when every line reached it.
int LostStandardOutput();

// The code page 437 text as UTF-8 for plain output: control characters become their glyphs'
// printable stand-ins, never raw bytes.
std::string Cp437ToUtf8Line(const std::string& cp437Text);

// A text that may mix UTF-8 (Linux paths) with code page 437 bytes (names from host files),
// made safe for a terminal: well-formed UTF-8 stays, but control characters (C0, DEL, C1) and
// bytes that are not well-formed UTF-8 become their code page 437 glyphs, and characters that
// show nothing or turn the text around (bidirectional overrides, zero-width characters, line
// separators) are shown as escapes such as "<U+202E>".
std::string PrintableText(const std::string& text);

// The longest path a report shows in full, in characters.
inline constexpr std::size_t kReportPathLimit = 200;

// A printable (UTF-8) text of more than limit characters shortened in the middle: its first and
// last characters with "..." between them, limit characters in all.
std::string ShortenedInMiddle(const std::string& printable, std::size_t limit);

// The report of an error without the program name, printable: its words and its path, the path
// shortened in the middle when it is very long ("File not found: /srv/gt/NODELIST.BBS").
std::string PrintableReport(const std::string& words, const std::string& path);

}  // namespace telvo
