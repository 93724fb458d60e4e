// The host's start-of-message lines in a message file.
#include "requests/start_of_message.h"

#include <algorithm>
#include <string>

namespace telvo {
namespace {

constexpr std::size_t kPiece = 65536;
constexpr char kOpening[] = "\x18SOM";  // then the slot digit
constexpr int kOpeningLength = 4;
constexpr char kCtrlZ = 0x1A;

// The host's line reading, a byte at a time, across the pieces a file is read in.
struct StartScanner {
  bool lineStart = true;  // the next byte begins a line
  bool afterCr = false;   // the last byte was a CR: a LF now belongs to its line end
  int matched = -1;       // bytes of kOpening matched at the current line's start, or -1
  off_t candidate = 0;
  std::vector<StartOfMessage> found;
  MessageFileBytes bytes;

  void Feed(std::string_view piece, off_t offset) {
    for (std::size_t i = 0; i < piece.size(); ++i) {
      const char c = piece[i];
      if (c == '\0') continue;
      const off_t at = offset + static_cast<off_t>(i);
      if (c == kCtrlZ && bytes.firstCtrlZ < 0) bytes.firstCtrlZ = at;
      if (found.empty() && bytes.firstCtrlZ < 0) ++bytes.textBeforeFirstStart;
      if (afterCr && c == '\n') {
        afterCr = false;
        continue;
      }
      afterCr = false;
      if (lineStart) {
        lineStart = false;
        matched = c == kOpening[0] ? 1 : -1;
        candidate = at;
      } else if (matched > 0 && matched < kOpeningLength) {
        matched = c == kOpening[matched] ? matched + 1 : -1;
      } else if (matched == kOpeningLength) {
        if (c >= '0' && c <= '9') {
          // The bytes of the start-of-message line itself were counted as text before it.
          if (found.empty() && bytes.firstCtrlZ < 0)
            bytes.textBeforeFirstStart -= kOpeningLength + 1;
          found.push_back({candidate, c - '0'});
        }
        matched = -1;
      }
      if (c == '\r') {
        afterCr = true;
        lineStart = true;
        matched = -1;
      }
    }
  }
};

}  // namespace

std::vector<StartOfMessage> StartsOfMessages(UpdateFile& file, off_t end, off_t from,
                                             MessageFileBytes* bytes) {
  StartScanner scanner;
  if (end == kToTheEnd) end = file.Length();
  for (off_t offset = from; offset < end;) {
    const std::string piece =
        file.ReadAt(offset, static_cast<std::size_t>(std::min<off_t>(kPiece, end - offset)));
    if (piece.empty()) break;
    scanner.Feed(piece, offset);
    offset += static_cast<off_t>(piece.size());
  }
  if (bytes != nullptr) *bytes = scanner.bytes;
  return std::move(scanner.found);
}

std::vector<StartOfMessage> StartsOfMessagesIn(std::string_view text, off_t at) {
  StartScanner scanner;
  scanner.lineStart = false;
  scanner.Feed(text, at);
  return std::move(scanner.found);
}

}  // namespace telvo
