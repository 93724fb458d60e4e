// ncurses' bytes for a sequence of captured frames (capture_frames.py), beside frame_bytes: each
// frame put into curses' screen whole and sent with one refresh, to a file standing in for a
// terminal of the type named (80 x 25), with the colours TELVO's pens set (PenColoursOn: one
// colour pair for every pair of colours the frames use; bold and reverse on a terminal without
// colours), the cursor hidden and left where curses likes. Prints one line:
//   TERM frames N start S frames F end E total X
//   ncurses_frames FRAMES_FILE TERM [OUTPUT]      OUTPUT: a file that keeps the bytes
#include <curses.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <map>
#include <string>
#include <utility>

#include "frames_file.h"
#include "platform/terminal/cp437.h"
#include "platform/terminal/terminal_colours.h"

namespace {

using namespace telvo;

// The wide character of a code page 437 glyph.
wchar_t WideGlyph(std::uint8_t code) {
  const std::string_view utf8 = Cp437Utf8(code);
  wchar_t wide = L' ';
  std::mbstate_t state{};
  std::mbrtowc(&wide, utf8.data(), utf8.size(), &state);
  return wide;
}

// The curses attributes and colour pair of a PC attribute, a pair made when first met.
std::pair<attr_t, int> CursesPen(int attr, int colours, const std::array<int, 16>& palette,
                                 std::map<std::pair<int, int>, int>& pairs) {
  attr_t modes = (attr & 0x80) != 0 ? A_BLINK : A_NORMAL;
  if (colours == 0) {
    if ((attr & 8) != 0) modes |= A_BOLD;
    if ((attr & 0x70) != 0) modes |= A_REVERSE;
    return {modes, 0};
  }
  const PenColours pen = PenColoursOn(attr, colours, palette);
  if (pen.bold) modes |= A_BOLD;
  const auto key = std::make_pair(pen.foreground, pen.background);
  auto found = pairs.find(key);
  if (found == pairs.end()) {
    const int number = static_cast<int>(pairs.size()) + 1;
    init_extended_pair(number, pen.foreground, pen.background);
    found = pairs.emplace(key, number).first;
  }
  return {modes, found->second};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: ncurses_frames FRAMES_FILE TERM [OUTPUT]\n");
    return 2;
  }
  const std::vector<ScreenCells> frames = bench::ReadFrames(argv[1]);
  if (frames.empty()) {
    std::fprintf(stderr, "ncurses_frames: no frames in %s\n", argv[1]);
    return 1;
  }
  std::setlocale(LC_ALL, "C.UTF-8");
  setenv("LINES", "25", 1);
  setenv("COLUMNS", "80", 1);
  FILE* out = argc == 4 ? std::fopen(argv[3], "w+") : std::tmpfile();
  FILE* in = std::fopen("/dev/null", "r");
  SCREEN* screen = out && in ? newterm(argv[2], out, in) : nullptr;
  if (screen == nullptr) {
    std::fprintf(stderr, "ncurses_frames: no terminal %s\n", argv[2]);
    return 1;
  }
  set_term(screen);
  int colours = 0;
  if (has_colors() && start_color() == OK) colours = COLORS >= 256 ? 256 : COLORS >= 16 ? 16 : 8;
  curs_set(0);
  leaveok(stdscr, TRUE);
  std::fflush(out);
  const long start = std::ftell(out);
  const std::array<int, 16> palette = TerminalPalette(argv[2]);
  std::map<std::pair<int, int>, int> pairs;
  for (const ScreenCells& cells : frames) {
    for (int row = 0; row < kScreenRows; ++row) {
      cchar_t line[kScreenColumns];
      for (int column = 0; column < kScreenColumns; ++column) {
        const Cell& cell = cells[static_cast<std::size_t>(row * kScreenColumns + column)];
        const auto [modes, pair] = CursesPen(cell.attr, colours, palette, pairs);
        const wchar_t text[2] = {cell.ch == 0 ? L' ' : WideGlyph(cell.ch), L'\0'};
        setcchar(&line[column], text, modes, 0, &pair);
      }
      mvwadd_wchnstr(stdscr, row, 0, line, kScreenColumns);
    }
    wnoutrefresh(stdscr);
    doupdate();
  }
  std::fflush(out);
  const long drawn = std::ftell(out);
  endwin();
  std::fflush(out);
  const long total = std::ftell(out);
  std::printf("%s frames %zu start %ld frames %ld end %ld total %ld\n", argv[2], frames.size(),
              start, drawn - start, total - drawn, total);
  delscreen(screen);
  return 0;
}
