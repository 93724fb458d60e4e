// Repair of what a run that died halfway left in the message base. A message's text goes into
// its message file before the record that makes it visible, so a run that died in between left
// a start-of-message line of the very slot the next message takes, with no record for it.
#pragma once

#include <sys/types.h>

#include <string>

namespace telvo {

// What a repair cut back: nothing (cut false), or the bytes from offset at to the old end.
struct MessageRepair {
  bool cut = false;
  off_t at = 0;
  off_t bytes = 0;
};

// Under the message base's lock, before a message is added: finds the first line of the message
// file (a DOS path) that is exactly startOfMessage, the opening line of the slot about to be
// filled, and cuts the file back to where that line begins. A missing file, or one without such
// a line, is left as it is. Raises the RunError of a file that cannot be read or cut.
MessageRepair RepairUnfinishedMessage(const std::string& messageFile,
                                      const std::string& startOfMessage);

// The same search without the cut, for a dry run: cut tells whether the line is there and at where
// it begins (bytes stays 0). Only lines that begin before scanEnd count (kWholeFile: all), so that
// a dry run can leave out what its earlier messages would have replaced.
inline constexpr off_t kWholeFile = -1;
MessageRepair FindUnfinishedMessage(const std::string& messageFile,
                                    const std::string& startOfMessage, off_t scanEnd = kWholeFile);

}  // namespace telvo
