// Test program: drives video memory through random edits, windows and dissolves, or through the
// run's own screens (the run screen with its clock and request lines, the environment error lines
// and their bells, the closing banner, the restored screen), and after each step prints the
// presenter's frame bytes for the terminal type named on the command line and a copy of video
// memory, for a terminal emulator to replay and compare.
//   frame_stream TERM SEED STEPS [c]
//   frame_stream TERM screens [c]
// With c the glyphs are those for a locale whose character set is not UTF-8.
// Output lines: "T <colours> <direct colour> <utf8>" first, then "F <hex bytes>" (one frame) and
// "S <hex cells> <row> <column> <visible>" after each step, and "H <hex bytes>" (the hand-back).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>

#include "platform/terminal/console_bell.h"
#include "platform/terminal/terminal_caps.h"
#include "platform/terminal/terminal_frame.h"
#include "platform/terminal/video.h"
#include "platform/time/local_time.h"
#include "platform/time/pause.h"
#include "run/run_screens.h"
#include "screen/clock.h"
#include "screen/direct_video.h"
#include "screen/window.h"

namespace {

using namespace telvo;

void PrintHex(char tag, const std::string& bytes, const char* tail) {
  static const char* digits = "0123456789abcdef";
  std::string line(1, tag);
  line += ' ';
  for (unsigned char b : bytes) {
    line += digits[b >> 4];
    line += digits[b & 15];
  }
  line += tail;
  std::fputs(line.c_str(), stdout);
}

// Prints the frame that brings the terminal up to date, then video memory as it is.
void Step(const TerminalCaps& caps, TerminalView& shown) {
  VideoSnapshot now = SnapshotVideo();
  PrintHex('F', ComposeFrame(caps, shown, now.cells, now.cursor, {}, ConsoleBellRings()), "\n");
  std::string cells;
  for (const Cell& cell : now.cells) {
    cells += static_cast<char>(cell.ch);
    cells += static_cast<char>(cell.attr);
  }
  char tail[64];
  std::snprintf(tail, sizeof tail, " %d %d %d\n", now.cursor.row, now.cursor.column,
                now.cursor.visible ? 1 : 0);
  PrintHex('S', cells, tail);
}

// Random edits of video memory: texts of any bytes, windows of every kind, dissolves, fills.
void RandomSteps(const TerminalCaps& caps, TerminalView& shown, unsigned seed, int steps) {
  std::mt19937 rng(seed);
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int step = 0; step < steps; ++step) {
    int edits = pick(1, 40);
    for (int e = 0; e < edits; ++e) {
      switch (pick(0, 9)) {
        case 0:
          DISSOLVE(25, pick(0, 255));
          break;
        case 1:
          DrawWindow(pick(1, 12), pick(1, 40), pick(13, 25), pick(41, 80), pick(0, 31), pick(0, 7),
                     pick(0, 9), pick(0, 9), pick(-1, 17), pick(0, 3), "Title \x1b[1m");
          break;
        case 2: {
          std::string text(static_cast<std::size_t>(pick(1, 90)), ' ');
          for (char& ch : text) ch = static_cast<char>(pick(0, 255));
          VPRINT(pick(0, 26), pick(0, 81), text, pick(-1, 255));
          break;
        }
        case 3:
          PlaceCursor(pick(0, 24), pick(0, 79));
          break;
        case 4:
          ShowCursor(pick(0, 1) == 1);
          break;
        case 5:
          FillRectangle(
              pick(0, 24), pick(0, 79), pick(0, 24), pick(0, 79),
              {static_cast<std::uint8_t>(pick(0, 255)), static_cast<std::uint8_t>(pick(0, 255))});
          break;
        case 6:
          PlaceCursor(pick(0, 24), pick(0, 79));
          CLREOS(pick(0, 1), pick(0, 255));
          break;
        default:
          WriteCell(
              pick(0, 24), pick(0, 79),
              {static_cast<std::uint8_t>(pick(0, 255)), static_cast<std::uint8_t>(pick(0, 255))});
          break;
      }
    }
    Step(caps, shown);
  }
}

// The run's screens, in the order a run shows them, with the clock frozen at 1:05:07pm.
void RunScreens(const TerminalCaps& caps, TerminalView& shown) {
  frozenTime.frozen = true;
  frozenTime.at = LocalTime{
      .year = 2026, .month = 12, .day = 7, .hour = 13, .minute = 5, .second = 7, .fraction = 0.25};
  const std::string dateText = "07/12/2026";
  const std::string versionText = "1.05\xe1";
  SetTextColours(15, 0);
  ClearScreen();
  ShowCursor(false);
  Step(caps, shown);
  RunScreen(dateText, versionText);
  for (int waited = 0; waited < 400 && ReadCell(9, 63).ch == ' '; ++waited)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  Step(caps, shown);
  VPRINT(13, 13, " Sender                 Receiver             Net/Node ", 0x78);
  VPRINT(15, 14, "Mara Quill", 0x1F);
  VPRINT(15, 37, "Ben \x8ekafor \x1b[2J", 0x4F);
  VPRINT(17, 24, " Writing Msg #48 To Ben Okafor ", 0x78);
  Step(caps, shown);
  for (int ring = 0; ring < 3; ++ring) ConsoleBell();
  VPRINT(11, 18, "  The OMBPATH Evironment variable is not SET ", 0x4F);
  VPRINT(13, 10, "  Place 'SET OMBPATH=drive:\\path' in your AUTOEXEC.BAT file ", 0x4F);
  Step(caps, shown);
  CLOCK(0);
  ShowClosingBanner(dateText, versionText);
  Step(caps, shown);
  RestoreScreen();
  Step(caps, shown);
}

}  // namespace

int main(int argc, char** argv) {
  bool screens = argc >= 3 && std::strcmp(argv[2], "screens") == 0;
  if (argc < 3 || (!screens && argc < 4)) {
    std::fprintf(stderr, "usage: frame_stream TERM SEED STEPS [c] | TERM screens [c]\n");
    return 2;
  }
  int charsetArg = screens ? 3 : 4;
  bool utf8 = !(argc > charsetArg && std::strcmp(argv[charsetArg], "c") == 0);
  TerminalCaps caps;
  if (!LoadTerminalCaps(argv[1], caps, utf8)) {
    std::fprintf(stderr, "frame_stream: no screen for %s\n", argv[1]);
    return 1;
  }
  std::printf("T %d %d %d\n", caps.colours, caps.directColour ? 1 : 0, caps.utf8 ? 1 : 0);
  pauseSettings.enabled = false;
  TerminalView shown;
  if (screens)
    RunScreens(caps, shown);
  else
    RandomSteps(caps, shown, static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)),
                std::atoi(argv[3]));
  PrintHex('H', caps.handBack, "\n");
  return 0;
}
