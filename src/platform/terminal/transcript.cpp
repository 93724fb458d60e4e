// Plain lines on standard output for the run without a screen.
#include "platform/terminal/transcript.h"

#include <errno.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/process/fd_write.h"
#include "platform/terminal/cp437.h"
#include "platform/terminal/screen_presence.h"
#include "platform/terminal/utf8.h"

namespace telvo {

std::string Cp437ToUtf8Line(const std::string& cp437Text) {
  std::string out;
  out.reserve(cp437Text.size());
  for (char ch : cp437Text) out += Cp437Utf8(static_cast<std::uint8_t>(ch));
  return out;
}

namespace {

// Characters that show nothing, or change how the text around them shows: the bidirectional
// marks, embeddings, overrides and isolates, zero-width characters, line and paragraph
// separators, variation selectors, tags and the other default-ignorable code points.
bool Invisible(char32_t code) {
  static constexpr char32_t kRanges[][2] = {
      {0x00AD, 0x00AD},   {0x034F, 0x034F}, {0x061C, 0x061C},   {0x115F, 0x1160},
      {0x17B4, 0x17B5},   {0x180B, 0x180F}, {0x200B, 0x200F},   {0x2028, 0x202E},
      {0x2060, 0x206F},   {0x3164, 0x3164}, {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},
      {0xFFA0, 0xFFA0},   {0xFFF0, 0xFFFB}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A},
      {0xE0000, 0xE0FFF},
  };
  for (const auto& range : kRanges) {
    if (code >= range[0] && code <= range[1]) return true;
  }
  return false;
}

std::string Escape(char32_t code) {
  char text[16];
  std::snprintf(text, sizeof text, "<U+%04X>", static_cast<unsigned>(code));
  return text;
}

// The well-formed UTF-8 character at text[at] when it is a printable one; else length 0 (C0 and
// C1 controls, DEL, and bytes that are not well-formed UTF-8).
Utf8Character PrintableCharacterAt(const std::string& text, std::size_t at) {
  const Utf8Character character = Utf8CharacterAt(text, at);
  if (character.code < 0x20 || (character.code >= 0x7F && character.code < 0xA0)) return {};
  return character;
}

}  // namespace

std::string PrintableText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Character character = PrintableCharacterAt(text, at);
    if (character.length == 0) {
      out += Cp437Utf8(static_cast<std::uint8_t>(text[at]));
      ++at;
    } else {
      if (Invisible(character.code)) {
        out += Escape(character.code);
      } else {
        out.append(text, at, character.length);
      }
      at += character.length;
    }
  }
  return out;
}

std::string ShortenedInMiddle(const std::string& printable, std::size_t limit) {
  // Character boundaries: every byte that does not continue a UTF-8 sequence.
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < printable.size(); ++i) {
    if ((static_cast<std::uint8_t>(printable[i]) & 0xC0) != 0x80) starts.push_back(i);
  }
  const std::string dots = "...";
  if (starts.size() <= limit || limit <= dots.size()) return printable;
  const std::size_t keep = limit - dots.size();
  const std::size_t head = keep - keep / 2;
  const std::size_t tail = keep / 2;
  return printable.substr(0, starts[head]) + dots + printable.substr(starts[starts.size() - tail]);
}

std::string PrintableReport(const std::string& words, const std::string& path) {
  const std::string shown = PrintableText(words);
  if (path.empty()) return shown;
  return shown + ": " + ShortenedInMiddle(PrintableText(path), kReportPathLimit);
}

namespace {

// The lines kept while the screen is up, and what became of standard output. Constant-initialized,
// so it outlives every exit hook (StopPresenter's at exit prints from it).
struct KeptTranscript {
  std::mutex mutex;
  std::vector<std::string> lines;
  std::atomic<bool> quiet = false;
  std::atomic<int> lostErrno = 0;
};

constinit KeptTranscript kept;

// The same lines for a handler of an ending signal, which may take no lock: bytes appended by the
// main thread (where those handlers run), each line published by the size once it is whole.
struct LinesForTheEnd {
  char bytes[65536] = {};
  std::atomic<std::size_t> size = 0;
};
constinit LinesForTheEnd forTheEnd;
static_assert(std::atomic<std::size_t>::is_always_lock_free);

void KeepForTheEnd(const std::string& line) {
  const std::size_t at = forTheEnd.size.load();
  if (at + line.size() > sizeof forTheEnd.bytes) return;  // what does not fit stays in kept only
  std::memcpy(forTheEnd.bytes + at, line.data(), line.size());
  forTheEnd.size.store(at + line.size());
}

// Writes the UTF-8 line to standard output; the first failure's error number is remembered.
void PrintTranscriptLine(const std::string& utf8Line) {
  if (!WriteAll(STDOUT_FILENO, utf8Line.data(), utf8Line.size())) {
    int none = 0;
    kept.lostErrno.compare_exchange_strong(none, errno != 0 ? errno : EIO);
  }
}

}  // namespace

void TranscriptLine(const std::string& cp437Text) {
  if (kept.quiet.load()) return;
  std::string line = Cp437ToUtf8Line(cp437Text) + "\n";
  if (ScreenPresent()) {
    KeepForTheEnd(line);
    std::lock_guard lock(kept.mutex);
    kept.lines.push_back(std::move(line));
    return;
  }
  PrintTranscriptLine(line);
}

void SetQuietTranscript(bool quiet) { kept.quiet.store(quiet); }

void PrintKeptTranscript() {
  std::vector<std::string> lines;
  {
    std::lock_guard lock(kept.mutex);
    lines.swap(kept.lines);
    forTheEnd.size.store(0);
  }
  for (const std::string& line : lines) PrintTranscriptLine(line);
}

void PrintKeptTranscriptForTheEnd() noexcept {
  WriteAll(STDOUT_FILENO, forTheEnd.bytes, forTheEnd.size.exchange(0));
}

int LostStandardOutput() { return kept.lostErrno.load(); }

}  // namespace telvo
