// Finding the start-of-message lines of a message file the way the host reads its lines, for the
// checks that keep a run from writing a slot twice and for telvo --check.
#pragma once

#include <sys/types.h>

#include <string_view>
#include <vector>

#include "platform/files/update_file.h"

namespace telvo {

// One start-of-message line of a message file.
struct StartOfMessage {
  off_t at = 0;  // the offset of its 18 hex byte
  int slot = 0;  // the digit after "SOM", 0 to 9
};

// The whole file.
inline constexpr off_t kToTheEnd = -1;

// What a scan of a message file found besides its start-of-message lines.
struct MessageFileBytes {
  off_t firstCtrlZ = -1;  // the offset of the first Ctrl-Z (1A hex) scanned, or -1: the host
                          // stops reading there
  off_t textBeforeFirstStart = 0;  // bytes the host reads as text before the first
                                   // start-of-message line (all of them when there is none):
                                   // NULs, and everything from the first Ctrl-Z on, do not count
};

// The start-of-message lines among the first end bytes of file (kToTheEnd: all of it), in file
// order. A line begins at the start of the file and right after a CR (a LF right after the CR
// belongs to that line end); a LF standing alone stays inside its line, as the host reads it. A
// start-of-message line begins with 18 hex, "SOM" and a digit. NUL bytes are dropped, as the host
// drops them; a Ctrl-Z does not end the search (what follows it is still in the file). Reads the
// file in pieces, so memory stays small. Raises the RunError of a failed read.
// With from, the search starts there, where a line is known to begin (the end of a text TELVO
// wrote). With bytes, also what MessageFileBytes says of the bytes scanned.
std::vector<StartOfMessage> StartsOfMessages(UpdateFile& file, off_t end = kToTheEnd,
                                             off_t from = 0, MessageFileBytes* bytes = nullptr);

// The start-of-message lines of text, a part of a message file that begins at offset at, in the
// middle of a line (as the Ctrl-Z tail a new text overwrites does).
std::vector<StartOfMessage> StartsOfMessagesIn(std::string_view text, off_t at);

}  // namespace telvo
