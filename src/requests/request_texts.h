// The three request texts a GL request can carry, each appended to its message file as one whole
// message: start-of-message line, body, an empty line, ".GL", an empty line and the tagline.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/files/text_file.h"
#include "requests/message_sink.h"

namespace telvo {

// The largest request text (a picked file or telvo.msg) a request copies: a thousand times the
// largest message a host package holds, so only an input that never ends (/dev/zero) reaches it.
inline constexpr off_t kRequestTextLimit = 64 * 1024 * 1024;

// Appends a copied request text, opened as source (the file picked for this target, or the
// sysop's own telvo.msg in the own directory), to the message file that out stands for (or shows
// it, in a dry run). Lines are copied in pieces (memory stays small for a line of any length) and
// end in CR LF. Raises a RunError, before the first byte when it can: the source is the message
// file itself (65), or a line of it would open a message of its own
// ("Request text holds a start-of-message line", 65). The caller rolls the message file back on any
// error. True when the text reads as UTF-8 with characters beyond ASCII (written by a Linux
// editor: the host shows code page 437).
[[nodiscard]] bool WriteCopiedText(LineReader& source, MessageSink& out,
                                   const std::string& startOfMessage, const std::string& version,
                                   int year);

// Appends the built-in greeting to the greeting name ("System" greets as "Sysop") and the framed
// box with boardName.
void WriteStandardText(const std::string& boardName, MessageSink& out,
                       const std::string& startOfMessage, std::string greetingName,
                       const std::string& version, int year);

// One 43-character line of the box: a blank, B3 hex, the text centred in 38 columns (an odd
// blank to the right), B3 hex and two B0 hex. A text longer than 38 characters is cut to 38.
std::string BoxLine(const std::string& text);

// The seven lines of the built-in text's box, top to shadow, each centred in 75 columns.
std::vector<std::string> StandardBox(const std::string& boardName);

}  // namespace telvo
