// Where a request's message text goes: appended to its message file, or, in a dry run, shown on
// standard output as plain UTF-8 lines. The text writers write to either the same way.
#pragma once

#include <string>
#include <string_view>

#include "platform/files/text_file.h"
#include "requests/message_journal.h"

namespace telvo {

// One message text's way out, filled by the caller and written by one text writer.
struct MessageSink {
  // The journal the text goes into on its way to the message file; null in a dry run, which shows
  // the text instead.
  JournalWriter* file = nullptr;
  // The message file as it is now (nothing when it will be created) and the journal, so that a
  // request text is never a file it goes into.
  FileIdentity messageFile;
  FileIdentity journal;
  // What a dry run has shown: the bytes and lines the text would append.
  long long bytes = 0;
  long lines = 0;

  // Appends bytes as they stand. In a dry run a CR LF in them ends a shown line; the text writers
  // write every line end as one CR LF.
  void Write(std::string_view text);
  // Appends the line and CR LF.
  void WriteLine(std::string_view line);
  // In a dry run, prints what is still held (Write prints once 64 KiB are held, so memory stays
  // bounded by that and one piece); a failed write raises its RunError. Nothing for a journal,
  // which writes itself.
  void Flush();

  // Dry run, kept by Write: the shown line's mark is printed; UTF-8 not printed yet.
  bool lineOpen = false;
  std::string shown;
};

// The mark that opens each line of a text a dry run shows: "  | " and the line, or "  |" alone
// for an empty line.
inline constexpr std::string_view kShownTextMark = "  |";

}  // namespace telvo
