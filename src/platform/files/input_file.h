// Opening and reading an input (a host file, a list, a request text) so that nothing can hold
// the run: the open never waits (a FIFO without a writer included), every read waits for data
// in a way a stop signal ends at once, and a size limit ends an input that never ends.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>

namespace telvo {

// Opens the Linux path for reading without waiting. Raises the RunError for a failure: "File
// not found", "Path not found" or "Broken symbolic link" for a missing file, "File access
// denied" (66) for one that is there but cannot be read or is a directory.
// With info, fills it with the file's status.
int OpenInput(const std::string& path, struct stat* info = nullptr);

// Opens the DOS path as OpenInput does and gives its Linux path in path: as spelled when that is
// there (one open, no look-up), else as ResolveDosPath resolves it.
int OpenDosInput(const std::string& dosPath, std::string& path, struct stat* info = nullptr);

// Reads at most size bytes into buffer, waiting until some are there when canWait; 0 at the end.
// A stop signal, also one that came before, ends the read with "Stopped by signal N"; a failed
// read raises its RunError. Never retries a read that a stop signal interrupted.
std::size_t ReadInput(int fd, char* buffer, std::size_t size, const std::string& path,
                      bool canWait);

// Creates the Linux path as an empty file when nothing has that name; leaves a file that is there
// as it is, without opening it for writing. True when it created the file, false when one was
// there. "Broken symbolic link" when the name is a link to nothing; other failures raise their
// RunError.
bool CreateIfMissing(const std::string& path);

// For a dry run: true when the Linux path names something (as CreateIfMissing finds it); false
// when nothing has that name and creating it would work. Raises what creating it would raise
// (a missing directory, a link to nothing, a directory that may not be written), creating
// nothing.
[[nodiscard]] bool ExistsOrCouldBeCreated(const std::string& path);

}  // namespace telvo
