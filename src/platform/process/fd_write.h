// Writes a whole buffer to a file descriptor, riding out EINTR, EAGAIN (a non-blocking terminal)
// and short writes; and a whole text to standard output.
#pragma once

#include <cstddef>
#include <string>

namespace telvo {

// True when every byte was written. Async-signal-safe: it uses only write and poll.
bool WriteAll(int fd, const char* bytes, std::size_t size) noexcept;

// Writes the whole text to standard output; a failed write raises the RunError of its error
// for the path "standard output" ("Disk full: standard output", status 74).
void WriteStandardOutput(const std::string& text);

}  // namespace telvo
