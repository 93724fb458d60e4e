// The request texts: a copied request-text file, the sysop's telvo.msg, or the built-in greeting
// with its framed box. A text that fails halfway is taken out of the message file again.
#include "requests/request_texts.h"

#include "platform/local_time.h"
#include "platform/text_file.h"
#include "requests/tagline.h"
#include "screen/centre_text.h"

namespace telvo {
namespace {

constexpr int kBoxInside = 38;
constexpr int kMessageWidth = 75;

std::string MessagePath(const std::string& messageDir, const std::string& messageFileName) {
  return messageDir + "\\GTMSGS\\" + messageFileName;
}

// The default receiver "System Operator" is greeted as Sysop.
std::string Greeted(const std::string& greetingName) {
  return greetingName == "System" ? "Sysop" : greetingName;
}

void WriteClosing(TextAppender& out, const std::string& version) {
  out.WriteLine("");
  out.WriteLine(".GL");
  out.WriteLine("");
  out.WriteLine(Tagline(version, CurrentLocalTime().year));
}

// Appends the message whose body writeBody writes; on any failure the message file is put back
// as it was and the error goes on to the caller.
template <typename Body>
void AppendMessage(const std::string& messageDir, const std::string& messageFileName,
                   const std::string& startOfMessage, const std::string& version, Body writeBody) {
  TextAppender out(MessagePath(messageDir, messageFileName));
  try {
    out.WriteLine(startOfMessage);
    writeBody(out);
    WriteClosing(out, version);
    out.Flush();
  } catch (...) {
    out.RollBack();
    throw;
  }
}

void WriteCopiedText(const std::string& sourcePath, const std::string& messageDir,
                     const std::string& messageFileName, const std::string& startOfMessage,
                     const std::string& version) {
  LineReader source(sourcePath);  // opened before the message file is touched
  AppendMessage(messageDir, messageFileName, startOfMessage, version, [&](TextAppender& out) {
    std::string line;
    while (source.ReadLine(line)) out.WriteLine(line);
  });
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

void WritePickedText(const std::string& requestText, const std::string& messageDir,
                     const std::string& messageFileName, const std::string& startOfMessage,
                     std::string /*greetingName: not written*/, const std::string& version) {
  WriteCopiedText(requestText, messageDir, messageFileName, startOfMessage, version);
}

void WriteOwnText(const RunContext& run, const std::string& messageDir,
                  const std::string& messageFileName, const std::string& startOfMessage,
                  std::string /*greetingName: not written*/, const std::string& version) {
  WriteCopiedText(run.ownDir + "\\telvo.msg", messageDir, messageFileName, startOfMessage, version);
}

void WriteStandardText(const RunContext& run, const std::string& messageDir,
                       const std::string& messageFileName, const std::string& startOfMessage,
                       std::string greetingName, const std::string& version) {
  greetingName = Greeted(greetingName);
  const std::vector<std::string> box = StandardBox(run.boardName);
  AppendMessage(messageDir, messageFileName, startOfMessage, version, [&](TextAppender& out) {
    out.WriteLine("");
    out.WriteLine("  G'day " + greetingName + ",");
    out.WriteLine("");
    for (const std::string& line : box) out.WriteLine(line);
  });
}

}  // namespace telvo
