// A message text appended to its file, or shown by a dry run.
#include "requests/message_sink.h"

#include "platform/process/fd_write.h"
#include "platform/terminal/transcript.h"

namespace telvo {
namespace {

// A threshold, not a cap: Write compares after its whole text has been added, so shown can pass it
// by one piece.
constexpr std::size_t kShownPiece = 65536;

}  // namespace

void MessageSink::Write(std::string_view text) {
  if (file != nullptr) {
    file->Write(text);
    return;
  }
  // Counted before conversion, CR LF included, because a dry run adds this to a file offset to
  // place its next message.
  bytes += static_cast<long long>(text.size());
  while (!text.empty()) {
    // A CR LF must arrive within one call; split over two, it ends no shown line.
    const std::size_t end = text.find("\r\n");
    const std::string_view part = text.substr(0, end);
    if (!part.empty()) {
      if (!lineOpen) shown.append(kShownTextMark).append(" ");
      lineOpen = true;
      shown += Cp437ToUtf8Line(std::string(part));
    }
    if (end == std::string_view::npos) break;
    if (!lineOpen) shown.append(kShownTextMark);
    shown += '\n';
    lineOpen = false;
    ++lines;
    text.remove_prefix(end + 2);
  }
  if (shown.size() >= kShownPiece) Flush();
}

void MessageSink::WriteLine(std::string_view line) {
  Write(line);
  Write("\r\n");
}

void MessageSink::Flush() {
  if (file != nullptr || shown.empty()) return;
  WriteStandardOutput(shown);
  shown.clear();
}

}  // namespace telvo
