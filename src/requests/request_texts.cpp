// The request texts: a copied request-text file, the sysop's telvo.msg, or the built-in greeting
// with its framed box.
#include "requests/request_texts.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/process/run_error.h"
#include "requests/tagline.h"
#include "screen/centre_text.h"
#include "util/utf8_reading.h"

namespace telvo {
namespace {

constexpr int kBoxInside = 38;
constexpr int kMessageWidth = 75;
// The most of a line held at once while a text is copied: lines of any length are copied in
// pieces of this size, so it is no line limit (that is kLineLimit, for whole lines).
constexpr std::size_t kCopyPiece = 65536;

// The default receiver "System Operator" is greeted as Sysop.
std::string Greeted(const std::string& greetingName) {
  return greetingName == "System" ? "Sysop" : greetingName;
}

void WriteClosing(MessageSink& out, const std::string& version, int year) {
  out.WriteLine("");
  out.WriteLine(".GL");
  out.WriteLine("");
  out.WriteLine(Tagline(version, year));
}

// The host finds a message by its start-of-message line: 18 hex and "SOM" at a line's start.
bool OpensAMessage(std::string_view lineStart) { return lineStart.starts_with("\x18SOM"); }

// The first byte of text at or after from that is beyond ASCII (80-FF hex), or with beyond false
// the first that is ASCII; text.size() when there is none. Eight bytes are looked at a time.
std::size_t FirstByte(std::string_view text, std::size_t from, bool beyond) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  for (; text.size() - from >= 8; from += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + from, 8);
    if (((beyond ? word : ~word) & kHighBits) != 0) break;
  }
  while (from < text.size() && (static_cast<unsigned char>(text[from]) >= 0x80) != beyond) ++from;
  return from;
}

// ReadUtf8 over text, which passes over runs of ASCII without looking at them one by one: between
// whole characters an ASCII byte changes nothing. Each stretch beyond ASCII is followed with the
// byte after it, which ends a character cut short.
void FollowAsUtf8(Utf8Reading& encoding, std::string_view text) {
  std::size_t at = 0;
  while (encoding.wellFormed && at < text.size()) {
    if (encoding.decoder.pendingBytes == 0) at = FirstByte(text, at, true);
    const std::size_t end = std::min(FirstByte(text, at, false) + 1, text.size());
    ReadUtf8(encoding, text.substr(at, end - at));
    at = end;
  }
}

}  // namespace

std::string BoxLine(const std::string& text) {
  const std::string inside = text.substr(0, kBoxInside);
  const std::size_t surplus = kBoxInside - inside.size();
  const std::size_t left = surplus / 2;
  return std::string(" \xB3") + std::string(left, ' ') + inside + std::string(surplus - left, ' ') +
         "\xB3\xB0\xB0";
}

std::vector<std::string> StandardBox(const std::string& boardName) {
  const std::string rule(kBoxInside, '\xC4');
  const std::vector<std::string> built = {
      "\xDA" + rule + "\xBF",
      BoxLine(boardName),
      BoxLine("Requests A List Of Echos"),
      BoxLine("Available From Your System"),
      BoxLine("T H A N K  Y O U"),
      " \xC0" + rule + "\xD9\xB0\xB0",
      "   " + std::string(40, '\xB0'),
  };
  std::vector<std::string> lines;
  for (const std::string& line : built) lines.push_back(CentreText(line, kMessageWidth));
  return lines;
}

bool WriteCopiedText(LineReader& source, MessageSink& out, const std::string& startOfMessage,
                     const std::string& version, int year) {
  if (source.identity() == out.messageFile) {
    RaiseRunError("Request text is the message file being written", source.path(), kExitDataErr);
  }
  if (source.identity() == out.journal) {
    RaiseRunError("Request text is the journal of the message base", source.path(), kExitDataErr);
  }
  out.WriteLine(startOfMessage);
  // Lines are gathered into runs of about kCopyPiece bytes, each written and followed as UTF-8 as
  // one span: a text of short lines costs a write per run, not two per line.
  std::string run;
  run.reserve(2 * kCopyPiece + 2);
  Utf8Reading encoding;
  const auto writeRun = [&] {
    FollowAsUtf8(encoding, run);
    out.Write(run);
    run.clear();
  };
  bool lineEnded = true;
  for (std::size_t lineStart = 0; source.AppendLinePart(run, kCopyPiece, lineEnded);
       lineStart = run.size()) {
    if (OpensAMessage(std::string_view(run).substr(lineStart))) {
      RaiseRunError("Request text holds a start-of-message line", source.path(), kExitDataErr);
    }
    while (!lineEnded) {
      if (run.size() >= kCopyPiece) writeRun();
      source.AppendLinePart(run, kCopyPiece, lineEnded);
    }
    run += "\r\n";  // a character cut by the line's end is none: CR LF is no continuation byte
    if (run.size() >= kCopyPiece) writeRun();
  }
  writeRun();
  WriteClosing(out, version, year);
  return ReadsAsUtf8BeyondAscii(encoding);
}

void WriteStandardText(const std::string& boardName, MessageSink& out,
                       const std::string& startOfMessage, std::string greetingName,
                       const std::string& version, int year) {
  greetingName = Greeted(greetingName);
  out.WriteLine(startOfMessage);
  out.WriteLine("");
  out.WriteLine("  G'day " + greetingName + ",");
  out.WriteLine("");
  for (const std::string& line : StandardBox(boardName)) out.WriteLine(line);
  WriteClosing(out, version, year);
}

}  // namespace telvo
