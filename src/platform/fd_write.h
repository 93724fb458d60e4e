// Writes a whole buffer to a file descriptor, riding out EINTR, EAGAIN (a non-blocking terminal)
// and short writes. Async-signal-safe: it uses only write and poll.
#pragma once

#include <cstddef>

namespace telvo {

// True when every byte was written.
bool WriteAll(int fd, const char* bytes, std::size_t size) noexcept;

}  // namespace telvo
