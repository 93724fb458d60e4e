// The request texts: a copied request-text file, the sysop's telvo.msg, or the built-in greeting
// with its framed box.
#include "requests/request_texts.h"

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
bool OpensAMessage(const std::string& lineStart) { return lineStart.starts_with("\x18SOM"); }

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
  std::string piece;
  bool lineEnded = true;
  Utf8Reading encoding;
  while (source.ReadLinePart(piece, kCopyPiece, lineEnded)) {
    if (OpensAMessage(piece)) {
      RaiseRunError("Request text holds a start-of-message line", source.path(), kExitDataErr);
    }
    out.Write(piece);
    ReadUtf8(encoding, piece);
    while (!lineEnded) {
      source.ReadLinePart(piece, kCopyPiece, lineEnded);
      out.Write(piece);
      ReadUtf8(encoding, piece);
    }
    out.Write("\r\n");
    ReadUtf8(encoding, "\n");  // a character cut by the line's end is none
  }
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
