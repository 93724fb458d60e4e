// Notice lines on standard error, and beside a request in the plain transcript.
#include "platform/terminal/notice.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/terminal/cp437.h"
#include "platform/terminal/held_stderr.h"
#include "platform/terminal/screen_presence.h"
#include "platform/terminal/transcript.h"
#include "platform/terminal/utf8.h"

namespace telvo {
namespace {

// The code page 437 code whose glyph is code; '?' when none is.
char Cp437CodeOf(char32_t code) {
  // Printable ASCII maps to itself without a search. Everything else, 0x7F included, is looked up
  // glyph by glyph, and the lowest matching code wins: U+00E9 is found at 130 (0x82).
  if (code >= 0x20 && code < 0x7F) return static_cast<char>(code);
  for (int candidate = 0; candidate < 256; ++candidate) {
    if (Cp437Glyph(static_cast<std::uint8_t>(candidate)) == code) {
      return static_cast<char>(candidate);
    }
  }
  return '?';
}

// Whether fd is the stream JOURNAL_STREAM names ("device:inode", in decimal).
bool IsJournalStream(const struct stat& fd) {
  const char* stream = std::getenv("JOURNAL_STREAM");
  if (stream == nullptr) return false;
  const std::string_view text = stream;
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return false;
  char* end = nullptr;
  const unsigned long long device = std::strtoull(stream, &end, 10);
  // The device number must end exactly at the colon, so "8x:123" is refused: parsing stops at the
  // x.
  if (end != stream + colon) return false;
  const unsigned long long inode = std::strtoull(stream + colon + 1, &end, 10);
  if (*end != '\0') return false;
  return fd.st_dev == device && fd.st_ino == inode;
}

bool SameFile(int a, int b) {
  struct stat first {};
  struct stat second {};
  // A descriptor that cannot be examined, such as a closed one, counts as a different file.
  if (fstat(a, &first) != 0 || fstat(b, &second) != 0) return false;
  if (first.st_dev == second.st_dev && first.st_ino == second.st_ino) return true;
  return IsJournalStream(first) && IsJournalStream(second);
}

}  // namespace

// Both descriptors are examined anew on each call, so a later redirection is taken into account.
bool StandardOutputIsStandardError() { return SameFile(STDOUT_FILENO, STDERR_FILENO); }

std::string NoticeLine(const std::string& words) {
  return "telvo: notice: " + PrintableText(words);
}

void ReportNotice(const std::string& words) { ReportLine(NoticeLine(words)); }

void ReportRequestNotice(const std::string& words) {
  // Built once, so both outputs carry the same words.
  const std::string line = NoticeLine(words);
  ReportLine(line);
  if (!ScreenPresent() && !StandardOutputIsStandardError()) TranscriptLine(Utf8ToCp437(line));
}

std::string Utf8ToCp437(const std::string& printable) {
  std::string out;
  for (std::size_t at = 0; at < printable.size();) {
    const Utf8Character character = Utf8CharacterAt(printable, at);
    // Length 0 marks a malformed byte: it becomes one '?' and the position still moves on by 1,
    // without which the loop would never end. The bytes 61 FF 62 (hex) give "a?b".
    out += character.length == 0 ? '?' : Cp437CodeOf(character.code);
    at += character.length == 0 ? 1 : character.length;
  }
  return out;
}

}  // namespace telvo
