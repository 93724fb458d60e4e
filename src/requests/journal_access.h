// Whether a run can write the roll-back journal of a message area before it enters a message:
// the dry run asks it to predict the real run's end, and the real run asks it so that its error
// names the directory, not a file the sysop has never heard of.
#pragma once

#include <string>

namespace telvo {

// Raises, changing nothing, what making or opening the journal beside the MESSAGE.CTL at the Linux
// path controlPath would raise: a journal that is there must open for update; one that is not
// must be creatable in the directory (written and searched by the user TELVO runs as; root may
// write any directory on a disk that takes writes). For one that cannot be created the error names
// the directory and says that the journal TELVO.JNL is created there; one that is there raises
// the error of its opening, naming it. The status is the failure's (73 for a permission).
void CheckJournalCanBeWritten(const std::string& controlPath);

}  // namespace telvo
