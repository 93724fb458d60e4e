// Test program for a real terminal: takes the screen, draws a raised window with a title, a
// data line holding an ESC byte and the running clock, reports a line to standard error, and
// waits for a line on standard input. Then it ends as asked on the command line:
//   screen_demo          orderly: clock stopped, presenter stopped, exit 0
//   screen_demo abort    abort() with the screen up (the crash path)
//   screen_demo exit     exit(0) with clock and screen up (the atexit path)
//   screen_demo segv     a write to a page that may not be touched (a crash signal)
//   screen_demo breakpoint  a breakpoint instruction (SIGTRAP from the processor, which does not
//                          come back when the program goes on after it)
//   screen_demo interrupt  waits in a pause instead, with the stop signals installed; on
//                          SIGINT/SIGTERM/SIGHUP it stops clock and screen, exit 128 + signal
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/process/signals.h"
#include "platform/terminal/held_stderr.h"
#include "platform/terminal/presenter.h"
#include "platform/terminal/video.h"
#include "platform/time/pause.h"
#include "screen/clock.h"
#include "screen/direct_video.h"
#include "screen/window.h"

int main(int argc, char** argv) {
  using namespace telvo;
  std::string ending = argc > 1 ? argv[1] : "";
  if (ending == "interrupt") InstallStopSignals();
  if (!StartPresenter()) {
    std::fputs("screen_demo: no screen\n", stderr);
    return 3;
  }
  SetTextColours(15, 0);
  ClearScreen();
  ShowCursor(false);
  DrawWindow(8, 12, 19, 67, 8, 7, 0, 8, -1, -1, "Screen Demo");
  DrawWindow(9, 13, 11, 66, 8, 7, 0, 9, -1, -1, "");
  int attr = MAKEATTR(8, 7);
  VPRINT(10, 15, "22/12/2026", attr);
  VPRINT(13, 15, "data: \x1b[31mred?\x1b[0m", attr);
  VPRINT(15, 15, "blink", MAKEATTR(20, 1));
  CLOCKSET(0, 1, 0, 10, 55, attr, 1);
  CLOCK(1);
  ReportLine("screen_demo: held back until the screen is gone");

  if (ending == "interrupt") {
    while (StopSignalNumber() == 0) Pause(60000);
    CLOCK(0);
    StopPresenter();
    return 128 + StopSignalNumber();
  }
  char line[64];
  while (read(STDIN_FILENO, line, sizeof line) < 0) {
  }
  if (ending == "abort") std::abort();
  if (ending == "exit") std::exit(0);
  if (ending == "segv") {
    // A page that may not be touched: a real fault, which no sanitizer turns into a report.
    void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile int*>(page) = 1;
  }
  if (ending == "breakpoint") {
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("int3");
#elif defined(__aarch64__)
    asm volatile("brk #0");
#else
    raise(SIGTRAP);
#endif
  }
  CLOCK(0);
  StopPresenter();
  return 0;
}
