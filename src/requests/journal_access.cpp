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
  if (!there) return;
  try {
    static_cast<void>(UpdateFile::OpenIfThere(journalPath, Access::kUpdate));
  } catch (const RunError& error) {
    RaiseRunError(error.words +
                      " (the roll-back journal, which TELVO writes while it enters a message, so "
                      "the user it runs as must be able to write it)",
                  error.path, error.status);
  }
}

}  // namespace telvo
