// Where a request's message text goes: appended to its message file, or, in a dry run, shown on
// standard output as plain UTF-8 lines. The text writers write to either the same way.
#pragma once

#include <string>
#include <string_view>

#include "platform/text_file.h"

namespace telvo {

// One message text's way out, filled by the caller and written by one text writer.
struct MessageSink {
  // The message file the text is appended to; null in a dry run, which shows the text instead.
  TextAppender* file = nullptr;
  // The dry run's message file as it is now (nothing when it would be created), so that a request
  // text is never the message file it goes into.
  FileIdentity dryRunIdentity;
  // What a dry run has shown: the bytes and lines the text would append.
  long long bytes = 0;
  long lines = 0;

  // Appends bytes as they stand. In a dry run a CR LF in them ends a shown line; the text writers
  // write every line end as one CR LF.
  void Write(std::string_view text);
  // Appends the line and CR LF.
  void WriteLine(std::string_view line);
  // In a dry run, prints what is still held (Write prints once 64 KiB are held, so memory stays
  // bounded by that and one piece); a failed write raises its RunError. Nothing for a message
  // file, which TextAppender writes itself.
  void Flush();
  // The identity of the message file, for telling it from a request text.
  FileIdentity identity() const;

  // Dry run, kept by Write: the shown line's mark is printed; UTF-8 not printed yet.
  bool lineOpen = false;
  std::string shown;
};

// The mark that opens each line of a text a dry run shows: "  | " and the line, or "  |" alone
// for an empty line.
inline constexpr std::string_view kShownTextMark = "  |";

}  // namespace telvo
