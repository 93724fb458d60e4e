// The check that the roll-back journal of a message area can be written.
#include "requests/journal_access.h"

#include "platform/files/dos_path.h"
#include "platform/files/input_file.h"
#include "platform/files/update_file.h"
#include "platform/process/run_error.h"
#include "requests/message_journal.h"

namespace telvo {

void CheckJournalCanBeWritten(const std::string& controlPath) {
  const std::string journalPath = JournalPath(controlPath);
  bool there = false;
  try {
    there = ExistsOrCouldBeCreated(journalPath);
  } catch (const RunError& error) {
    RaiseRunError(error.words + " (TELVO creates its roll-back journal " + kJournalName +
                      " in the message area's directory while it enters a message, so the user "
                      "it runs as must be able to write there)",
                  ParentDirectory(journalPath), error.status);
  }
  // One that is there is opened as the real run opens it, with the same error.
  if (there) static_cast<void>(UpdateFile::OpenIfThere(journalPath, Access::kUpdate));
}

}  // namespace telvo
