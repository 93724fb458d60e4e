// The standard descriptors 0, 1 and 2 at start: a closed one is opened on /dev/null, so that no
// file the run opens later can take its number (a run started with ">&-" would otherwise print
// its report lines into the first file it opened for writing).
#pragma once

namespace telvo {

// Opens /dev/null in place of each of descriptors 0, 1 and 2 that is closed. Call it first,
// before anything opens a file. Never raises; a descriptor that cannot be opened stays closed.
void OpenClosedStandardDescriptors();

}  // namespace telvo
