// The lines of standard error held back while the screen is up, printed after the hand-back.
#include "platform/terminal/held_stderr.h"

#include <unistd.h>

#include <mutex>
#include <vector>

#include "platform/process/fd_write.h"

namespace telvo {
namespace {

struct HeldLines {
  std::mutex mutex;
  bool holding = false;
  std::vector<std::string> lines;
};

// Constant-initialized, so it outlives every exit hook (StopPresenter's at exit prints from it).
constinit HeldLines held;

void PrintLine(const std::string& line) {
  std::string text = line + "\n";
  WriteAll(STDERR_FILENO, text.data(), text.size());
}

}  // namespace

void ReportLine(const std::string& utf8Line) {
  HeldLines& h = held;
  {
    std::lock_guard lock(h.mutex);
    if (h.holding) {
      h.lines.push_back(utf8Line);
      return;
    }
  }
  PrintLine(utf8Line);
}

void HoldStandardError(bool hold) {
  HeldLines& h = held;
  std::lock_guard lock(h.mutex);
  h.holding = hold;
}

void PrintHeldLines() {
  HeldLines& h = held;
  std::vector<std::string> lines;
  {
    std::lock_guard lock(h.mutex);
    lines.swap(h.lines);
  }
  for (const std::string& line : lines) PrintLine(line);
}

}  // namespace telvo
