// What the sweeps that run a program under strace share: where strace is, whether this build can
// run under it, and their problem lists as one failure message.
#pragma once

#include <unistd.h>

#include <string>
#include <vector>

namespace telvo::test {

inline const char* const kStrace = "/usr/bin/strace";

// True when the sweeps must be skipped: no strace, or a sanitizer build (sanitizer runtimes make
// calls of their own and do not run under ptrace).
inline bool TracingUnavailable() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return true;
#else
  return access(kStrace, X_OK) != 0;
#endif
}

// The lines, each indented by two blanks and ended by a line feed.
inline std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += "  " + line + "\n";
  return out;
}

}  // namespace telvo::test
