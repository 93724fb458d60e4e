// Notices: a run that does what it was told where that is probably not what was meant goes on,
// and says so in one line on standard error, "telvo: notice: ...", which cron mails.
#pragma once

#include <string>

namespace telvo {

// The line of a notice without its line feed: "telvo: notice: " and the words, made printable
// (control and invisible characters as glyphs or escapes, as a report shows a path).
std::string NoticeLine(const std::string& words);

// Prints the notice on standard error now, or after the hand-back while the screen is up.
void ReportNotice(const std::string& words);

// The same for a notice about one request, which stands beside its request: without a screen the
// plain transcript on standard output gets the same line after the request's line, unless
// standard output is standard error's file (StandardOutputIsStandardError), where it stands once.
void ReportRequestNotice(const std::string& words);

// Whether standard output and standard error are the same file, so that a line printed on both
// would show twice: the same device and inode (a log opened once for ">>log 2>&1", one pipe, one
// socket), or both the systemd journal's stream that JOURNAL_STREAM ("device:inode") names.
[[nodiscard]] bool StandardOutputIsStandardError();

// The printable (UTF-8) text in code page 437, for the transcript: each character as the code
// whose glyph it is, "?" for one that has none and for a byte that is not well-formed UTF-8.
std::string Utf8ToCp437(const std::string& printable);

}  // namespace telvo
