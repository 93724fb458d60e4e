// Plain lines on standard output for the run without a screen.
#include "platform/transcript.h"

#include <unistd.h>

#include "platform/cp437.h"
#include "platform/fd_write.h"
#include "platform/presenter.h"

namespace telvo {

std::string Cp437ToUtf8Line(const std::string& cp437Text) {
  std::string out;
  out.reserve(cp437Text.size());
  for (char ch : cp437Text) out += Cp437Utf8(static_cast<std::uint8_t>(ch));
  return out;
}

void TranscriptLine(const std::string& cp437Text) {
  if (ScreenPresent()) return;
  std::string line = Cp437ToUtf8Line(cp437Text) + "\n";
  WriteAll(STDOUT_FILENO, line.data(), line.size());  // best effort: a closed pipe is no error
}

}  // namespace telvo
