// A message file as a new message finds it: where the text goes (the Ctrl-Z rule), what it
// overwrites, the line end it must start with, and whether the file lets the slot be written.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

#include "platform/files/update_file.h"
#include "requests/message_journal.h"

namespace telvo {

// A message file as this run's last message left it: the file (its identity), where that
// message's text ended, which was the file's end, and its slot, the highest of the file's
// start-of-message lines before that end (the check before the message found none of its slot or
// later). While the same file still ends there (the host appends, it does not rewrite), the next
// message need not read it again to know that its slot is free.
struct KeptMessageFile {
  std::string path;
  FileIdentity identity;
  off_t end = 0;
  int highestSlot = -1;
};

// Where a message's text goes in its message file, found before anything is written.
struct AppendPoint {
  bool exists = false;       // false: the file is created
  off_t length = 0;          // its length now
  off_t at = 0;              // where the text begins: at a Ctrl-Z in the last 128 bytes, or at
                             // the end
  std::string overwritten;   // the bytes from at to length, which the text replaces
  std::string lineEndFirst;  // what goes before the start-of-message line so that it begins a
                             // line: "" after a CR LF, "\n" after a lone CR, else CR LF
  FileIdentity identity;     // of the file there (nothing when it is created)
};

// Opens the message file at the Linux path for update, or gives nothing open when there is no
// such file; named is what the path named when it was resolved (ResolveDosPath). Refuses a name
// that is not a regular file ("Message base refused", 65) without opening it, and reports a link
// to nothing and a loop of links as such. A symbolic link to a file, or a file with a second name,
// is refused (UpdateFile's own checks) before anything is read.
UpdateFile OpenMessageFile(const std::string& path, const struct stat& named,
                           const std::string& fileName);

// The append point of file (nothing open: a file to be created). With before, a roll-back that a
// dry run leaves undone counts as done: the length, append point and overwritten bytes are the
// journal's (and the file is absent when the journal's run created it). Refuses the base (65) when
// the part of the file that stays, before the append point, already holds a start-of-message line
// of slot or of a later slot (that slot belongs to another message already) or a Ctrl-Z (the host
// stops reading there, so the text would never be read), and when the tail the text overwrites
// holds a start-of-message line (a message would be destroyed). The line end that goes first
// ignores NULs, as the host does.
// With kept, what this run's last message left of the same, unchanged file is not read again.
AppendPoint FindAppendPoint(UpdateFile& file, int slot, const std::string& fileName,
                            const JournalPlan* before = nullptr,
                            const KeptMessageFile* kept = nullptr);

}  // namespace telvo
