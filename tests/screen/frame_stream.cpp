// Test program: drives video memory through random edits, windows and dissolves, and after each
// step prints the presenter's frame bytes for the terminal type named on the command line and a
// copy of video memory, for a terminal emulator to replay and compare.
//   frame_stream TERM SEED STEPS
// Output lines: "F <hex bytes>" (one frame) and "S <hex cells> <row> <column> <visible>".
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "platform/pause.h"
#include "platform/terminal_caps.h"
#include "platform/terminal_frame.h"
#include "platform/video.h"
#include "screen/direct_video.h"
#include "screen/window.h"

namespace {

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

}  // namespace

int main(int argc, char** argv) {
  using namespace telvo;
  if (argc != 4) {
    std::fprintf(stderr, "usage: frame_stream TERM SEED STEPS\n");
    return 2;
  }
  TerminalCaps caps;
  if (!LoadTerminalCaps(argv[1], caps)) {
    std::fprintf(stderr, "frame_stream: no screen for %s\n", argv[1]);
    return 1;
  }
  std::mt19937 rng(static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)));
  int steps = std::atoi(argv[3]);
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  pauseSettings.enabled = false;

  TerminalView shown;
  std::uint64_t bells = 0;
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
    VideoSnapshot now = SnapshotVideo();
    PrintHex('F', ComposeFrame(caps, shown, now.cells, now.cursor, {}, bells), "\n");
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
  return 0;
}
