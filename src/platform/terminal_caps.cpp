// Terminfo look-ups (ncurses' libtinfo) for the presenter.
#include "platform/terminal_caps.h"

#include <term.h>
#include <unistd.h>
#undef bell  // term.h names every capability as a macro

namespace telvo {
namespace {

std::string Str(const char* name) {
  char* value = tigetstr(name);
  // tigetstr gives null for an absent string and -1 for a name that is not a string capability;
  // both become empty, so callers need only test empty().
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return value;
}

std::string Param(const std::string& cap, int p1, int p2 = 0) {
  if (cap.empty()) return {};
  char* out = tiparm(cap.c_str(), p1, p2);
  // tiparm returns a buffer that its next call may reuse, so the result is copied at once.
  return out != nullptr ? std::string(out) : std::string();
}

int ColoursOf(const std::string& setaf, const std::string& setab) {
  if (setaf.empty() || setab.empty()) return 0;
  int count = tigetnum("colors");
  if (count >= 16) return 16;
  // An entry that claims 8 colours but whose setaf treats 8 to 15 apart from 0 to 7.
  if (count >= 8 && setaf.find("%{8}%<") != std::string::npos && Param(setaf, 9) != Param(setaf, 1))
    return 16;
  return count >= 8 ? 8 : 0;
}

std::string PenFor(int attr, int colours, const std::string& sgr0, const std::string& setaf,
                   const std::string& setab, const std::string& bold, const std::string& blink,
                   const std::string& reverse) {
  int fg = attr & 15;
  int bg = (attr >> 4) & 7;
  // No branch below switches bold, blink or reverse off, so each pen starts from the reset. With 8
  // colours, attr 0x9E gives fg 14 and bg 1: reset, blink, bold, setaf 3, setab 4.
  std::string pen = sgr0;
  if ((attr & 0x80) != 0) pen += blink;
  if (colours == 16) {
    pen += Param(setaf, AnsiColour(fg));
    pen += Param(setab, AnsiColour(bg));
  } else if (colours == 8) {
    if ((fg & 8) != 0) pen += bold;
    pen += Param(setaf, AnsiColour(fg & 7));
    pen += Param(setab, AnsiColour(bg));
  } else {
    if ((fg & 8) != 0) pen += bold;
    if (bg != 0) pen += reverse;
  }
  return pen;
}

}  // namespace

int AnsiColour(int pcColour) {
  // The mask keeps bits 1 and 3 while bits 0 and 2 trade places: 12 (1100) becomes 9 (1001), and 6
  // becomes 3.
  return (pcColour & 0b1010) | ((pcColour & 1) << 2) | ((pcColour >> 2) & 1);
}

bool LoadTerminalCaps(const std::string& term, TerminalCaps& caps) {
  if (term.empty() || term == "dumb") return false;
  int status = 0;
  // Given a status pointer, setupterm returns an error; with null it would print a message and
  // exit the program.
  if (setupterm(term.c_str(), STDOUT_FILENO, &status) != 0) return false;
  TERMINAL* loaded = cur_term;

  std::string cup = Str("cup");
  bool usable = !cup.empty() && tigetflag("hc") <= 0 && tigetflag("gn") <= 0;
  // caps is written only in here, so a false return leaves it as it came.
  if (usable) {
    std::string sgr0 = Str("sgr0");
    std::string setaf = Str("setaf");
    std::string setab = Str("setab");
    std::string smcup = Str("smcup");
    std::string rmcup = Str("rmcup");
    std::string civis = Str("civis");
    std::string cnorm = Str("cnorm");
    std::string clear = Str("clear");
    caps.colours = ColoursOf(setaf, setab);
    caps.altScreen = !smcup.empty() && !rmcup.empty();
    caps.wrapsEarly = tigetflag("am") > 0 && tigetflag("xenl") <= 0;
    caps.takeOver = smcup + sgr0 + civis;
    caps.handBack = sgr0 + cnorm + rmcup;
    // Without clear, the cursor goes home and ed erases from there to the end of the screen.
    caps.clear = sgr0 + (clear.empty() ? Param(cup, 0, 0) + Str("ed") : clear);
    caps.hideCursor = civis;
    caps.showCursor = cnorm;
    caps.bell = Str("bel");
    if (caps.bell.empty()) caps.bell = "\a";
    std::string bold = Str("bold");
    std::string blink = Str("blink");
    std::string reverse = Str("rev");
    for (int attr = 0; attr < 256; ++attr)
      caps.pen[attr] = PenFor(attr, caps.colours, sgr0, setaf, setab, bold, blink, reverse);
    caps.moveTo.assign(kScreenCells, {});
    for (int row = 0; row < kScreenRows; ++row)
      for (int column = 0; column < kScreenColumns; ++column)
        caps.moveTo[row * kScreenColumns + column] = Param(cup, row, column);
  }
  // Reached whether usable or not; the strings in caps are copies, so they outlive the entry.
  del_curterm(loaded);
  return usable;
}

}  // namespace telvo
