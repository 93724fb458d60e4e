// Terminfo look-ups (ncurses' libtinfo) for the presenter. Padding ("$<5>") is never sent as text:
// where the terminal has XON/XOFF flow control (terminfo's xon) it holds back the sender itself,
// so padding is dropped, all but the mandatory kind ("$<5/>"); elsewhere, and for the mandatory
// kind, the string goes through tputs into a buffer, which pads it as the entry asks.
#include "platform/terminal/terminal_caps.h"

#include <langinfo.h>
#include <locale.h>
#include <term.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/terminal/cp437.h"
#undef bell  // term.h names every capability as a macro

namespace telvo {
namespace {

// tputs hands its output to a plain function, one character at a time: this is where it goes.
thread_local std::string* tputsTarget = nullptr;

int CollectTputs(int ch) {
  if (tputsTarget != nullptr) tputsTarget->push_back(static_cast<char>(ch));
  return ch;
}

// The string without its padding specifications that are not mandatory (no "/" in "$<...>").
std::string WithoutOptionalPadding(const std::string& value) {
  std::string out;
  std::size_t at = 0;
  for (std::size_t start; (start = value.find("$<", at)) != std::string::npos;) {
    const std::size_t end = value.find('>', start);
    if (end == std::string::npos) break;
    const std::string padding = value.substr(start, end + 1 - start);
    out += value.substr(at, start - at);
    if (padding.find('/') != std::string::npos) out += padding;
    at = end + 1;
  }
  return out + value.substr(at);
}

std::string Padded(const char* value) {
  std::string out;
  if (value == nullptr) return out;
  if (std::strstr(value, "$<") == nullptr) return value;
  const std::string kept = tigetflag("xon") > 0 ? WithoutOptionalPadding(value) : value;
  if (kept.find("$<") == std::string::npos) return kept;
  tputsTarget = &out;
  tputs(kept.c_str(), 1, CollectTputs);
  tputsTarget = nullptr;
  return out;
}

// A capability string as terminfo holds it, padding not yet interpreted (for tparm).
std::string Raw(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
  return value;
}

std::string Str(const char* name) { return Padded(Raw(name).c_str()); }

std::string Param(const std::string& cap, int p1, int p2 = 0) {
  if (cap.empty()) return {};
  return Padded(tiparm(cap.c_str(), p1, p2));
}

// Direct colour: the RGB flag (a boolean, number or string in ncurses' extended names), or a
// colour count of 2^24.
bool TakesDirectColour() {
  if (tigetflag("RGB") > 0 || tigetnum("RGB") > 0) return true;
  char* rgb = tigetstr("RGB");
  if (rgb != nullptr && rgb != reinterpret_cast<char*>(-1)) return true;
  return tigetnum("colors") == 1 << 24;
}

int ColoursOf(const std::string& setaf, const std::string& setab) {
  if (setaf.empty() || setab.empty()) return 0;
  int count = tigetnum("colors");
  if (count >= 256) return 256;
  if (count >= 16) return 16;
  // An entry that claims 8 colours but whose setaf treats 8 to 15 apart from 0 to 7.
  if (count >= 8 && setaf.find("%{8}%<") != std::string::npos && Param(setaf, 9) != Param(setaf, 1))
    return 16;
  return count >= 8 ? 8 : 0;
}

struct PenCaps {
  int colours;
  bool direct;
  std::array<int, 16> palette;  // the terminal's own colours, for 8 and 16
  std::string sgr0, setaf, setab, bold, blink, reverse;
};

std::string PenFor(int attr, const PenCaps& c) {
  int fg = attr & 15;
  int bg = (attr >> 4) & 7;
  std::string pen = c.sgr0;
  if ((attr & 0x80) != 0) pen += c.blink;
  if (c.direct) {
    pen += Param(c.setaf, PcPaletteRgb(fg));
    pen += Param(c.setab, PcPaletteRgb(bg));
  } else if (c.colours != 0) {
    const PenColours colours = PenColoursOn(attr, c.colours, c.palette);
    if (colours.bold) pen += c.bold;
    pen += Param(c.setaf, colours.foreground);
    pen += Param(c.setab, colours.background);
  } else {
    if ((fg & 8) != 0) pen += c.bold;
    if (bg != 0) pen += c.reverse;
  }
  return pen;
}

// What a pen sets besides its colours: blink, and the bold and reverse that stand in for colours
// on terminals with 8 colours or none. Pens with the same modes differ by their colours alone.
int PenModes(int attr, const PenCaps& c) {
  const int fg = attr & 15;
  const int bg = (attr >> 4) & 7;
  int modes = (attr & 0x80) != 0 ? 1 : 0;
  if (c.direct || c.colours >= 16) return modes;
  if (c.colours == 8 ? PenColoursOn(attr, 8, c.palette).bold : (fg & 8) != 0) modes |= 2;
  if (c.colours == 0 && bg != 0) modes |= 4;
  return modes;
}

std::string ForegroundFor(int attr, const PenCaps& c) {
  if (c.direct) return Param(c.setaf, PcPaletteRgb(attr & 15));
  if (c.colours != 0) return Param(c.setaf, PenColoursOn(attr, c.colours, c.palette).foreground);
  return {};
}

std::string BackgroundFor(int bg, const PenCaps& c) {
  if (c.direct) return Param(c.setab, PcPaletteRgb(bg));
  if (c.colours != 0) return Param(c.setab, PenColoursOn(bg << 4, c.colours, c.palette).background);
  return {};
}

// Which attributes the terminal shows alike, in cells and in blanks.
void LoadLooks(TerminalCaps& caps) {
  for (int attr = 0; attr < 256; ++attr) {
    const auto at = static_cast<std::size_t>(attr);
    int first = 0;
    while (caps.pen[static_cast<std::size_t>(first)] != caps.pen[at]) ++first;
    caps.look[at] = first;
  }
  // A terminal with colours keeps a blank's foreground (tmux shows it in a capture): a blank
  // looks as its attribute. Without colours a blank shows its reverse, blink and bold (which
  // lightens a reversed blank), not the rest of its foreground.
  const int unseen = caps.colours == 0 ? 0xF8 : 0xFF;
  for (int attr = 0; attr < 256; ++attr)
    caps.blankLook[static_cast<std::size_t>(attr)] =
        caps.look[static_cast<std::size_t>(attr & unseen)];
}

// The motions within a row and the erase, each as short as the terminal has it.
void LoadMotions(TerminalCaps& caps, bool colour) {
  caps.carriageReturn = Str("cr");
  const std::string cuf = Raw("cuf");
  const std::string cub = Raw("cub");
  const std::string cuf1 = Str("cuf1");
  const std::string cub1 = Str("cub1");
  const std::string ech = Raw("ech");
  caps.backColourErase = tigetflag("bce") > 0;
  // Not in direct colour: tmux, where xterm-direct is most often met, keeps no RGB colour for the
  // cells an erase fills at a line's end.
  const bool erase =
      colour && caps.colours != 0 && !caps.directColour && caps.backColourErase && !ech.empty();
  caps.right.assign(kScreenColumns + 1, {});
  caps.left.assign(kScreenColumns + 1, {});
  caps.eraseChars.assign(kScreenColumns + 1, {});
  for (int n = 1; n <= kScreenColumns; ++n) {
    auto& r = caps.right[static_cast<std::size_t>(n)];
    auto& l = caps.left[static_cast<std::size_t>(n)];
    r = Param(cuf, n);
    l = Param(cub, n);
    if (n == 1 && !cuf1.empty() && (r.empty() || cuf1.size() < r.size())) r = cuf1;
    if (n == 1 && !cub1.empty() && (l.empty() || cub1.size() < l.size())) l = cub1;
    if (erase) caps.eraseChars[static_cast<std::size_t>(n)] = Param(ech, n);
  }
}

// The glyph table. UTF-8: the code page 437 glyphs. Otherwise printable ASCII, and for the frame
// codes the terminal's own line drawing where its acsc maps the letter to a printable ASCII byte
// (entries such as ansi map them to code page 437 bytes, which are not sent here).
void LoadGlyphs(TerminalCaps& caps) {
  std::string acsc = caps.utf8 ? std::string() : Raw("acsc");
  std::string smacs = Str("smacs");
  std::string rmacs = Str("rmacs");
  bool used = false;
  for (int code = 0; code < 256; ++code) {
    auto byte = static_cast<std::uint8_t>(code);
    TerminalGlyph& glyph = caps.glyphs[static_cast<std::size_t>(code)];
    if (caps.utf8) {
      glyph.bytes = std::string(Cp437Utf8(byte));
      continue;
    }
    glyph.bytes = std::string(1, Cp437Ascii(byte));
    char letter = Cp437LineDrawing(byte);
    if (letter == 0) continue;
    for (std::size_t at = 0; at + 1 < acsc.size(); at += 2) {
      auto shown = static_cast<unsigned char>(acsc[at + 1]);
      if (acsc[at] != letter || shown < 0x20 || shown > 0x7E) continue;
      glyph.bytes = std::string(1, static_cast<char>(shown));
      glyph.lineDrawing = !smacs.empty();
      used = used || glyph.lineDrawing;
      break;
    }
  }
  if (used) {
    caps.enterLineDrawing = smacs;
    caps.exitLineDrawing = rmacs;
  }
}

// Where a terminal wraps as soon as its last column is written, the bottom-right cell is drawn
// the way ncurses draws it: written one column to the left, then pushed right by inserting the
// cell before it. Insert mode first, then a one-character insert.
void LoadInsert(TerminalCaps& caps) {
  std::string smir = Str("smir");
  std::string rmir = Str("rmir");
  if (!smir.empty() && !rmir.empty()) {
    caps.insertStart = smir;
    caps.insertEnd = rmir;
  } else if (std::string ich1 = Str("ich1"); !ich1.empty()) {
    caps.insertStart = ich1;
  } else {
    caps.insertStart = Param(Raw("ich"), 1);
  }
}

}  // namespace

bool LocaleUsesUtf8() {
  // A locale object of its own: the program's global locale stays as it is.
  locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return false;  // an unknown locale: the C locale
  const char* codeset = nl_langinfo_l(CODESET, locale);
  bool utf8 = codeset != nullptr &&
              (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
  freelocale(locale);
  return utf8;
}

bool ColourWanted() {
  const char* noColour = std::getenv("NO_COLOR");
  return noColour == nullptr || noColour[0] == '\0';
}

bool LoadTerminalCaps(const std::string& term, TerminalCaps& caps, bool utf8, bool colour) {
  if (term.empty() || term == "dumb") return false;
  int status = 0;
  if (setupterm(term.c_str(), STDOUT_FILENO, &status) != 0) return false;
  std::shared_ptr<TERMINAL> loaded(cur_term, [](TERMINAL* entry) { del_curterm(entry); });

  std::string cup = Raw("cup");
  bool usable = !cup.empty() && tigetflag("hc") <= 0 && tigetflag("gn") <= 0;
  if (usable) {
    PenCaps pens{.colours = 0,
                 .direct = false,
                 .palette = TerminalPalette(term),
                 .sgr0 = Str("sgr0"),
                 .setaf = Raw("setaf"),
                 .setab = Raw("setab"),
                 .bold = Str("bold"),
                 .blink = Str("blink"),
                 .reverse = Str("rev")};
    std::string smcup = Str("smcup");
    std::string rmcup = Str("rmcup");
    std::string civis = Str("civis");
    std::string cnorm = Str("cnorm");
    std::string clear = Str("clear");
    if (clear.empty()) clear = Param(cup, 0, 0) + Str("ed");
    pens.colours = colour ? ColoursOf(pens.setaf, pens.setab) : 0;
    pens.direct = pens.colours != 0 && TakesDirectColour();
    caps.colours = pens.colours;
    caps.directColour = pens.direct;
    caps.utf8 = utf8;
    caps.altScreen = !smcup.empty() && !rmcup.empty();
    caps.wrapsEarly = tigetflag("am") > 0 && tigetflag("xenl") <= 0;
    LoadGlyphs(caps);
    LoadInsert(caps);
    std::string enacs = caps.enterLineDrawing.empty() ? std::string() : Str("enacs");
    caps.penEndsLineDrawing =
        caps.exitLineDrawing.empty() || pens.sgr0.find(caps.exitLineDrawing) != std::string::npos;
    caps.takeOver = smcup + enacs + pens.sgr0 + civis;
    caps.handBack = caps.exitLineDrawing + pens.sgr0 + cnorm;
    // Without an alternate screen nothing restores what the terminal showed: a cleared screen
    // with the cursor at its top left leaves no cell of the run under the shell's next output.
    caps.handBack += caps.altScreen ? rmcup : clear;
    caps.clear = pens.sgr0 + clear;
    caps.clearScreen = clear;
    caps.hideCursor = civis;
    caps.showCursor = cnorm;
    if (Raw("u7") == "\x1b[6n") caps.askPosition = "\x1b[6n";
    caps.bell = Str("bel");
    if (caps.bell.empty()) caps.bell = "\a";
    for (int attr = 0; attr < 256; ++attr) {
      caps.pen[static_cast<std::size_t>(attr)] = PenFor(attr, pens);
      caps.penModes[static_cast<std::size_t>(attr)] = PenModes(attr, pens);
    }
    for (int attr = 0; attr < 256; ++attr)
      caps.foreground[static_cast<std::size_t>(attr)] = ForegroundFor(attr, pens);
    LoadLooks(caps);
    for (int bg = 0; bg < 8; ++bg)
      caps.background[static_cast<std::size_t>(bg)] = BackgroundFor(bg, pens);
    LoadMotions(caps, colour);
    caps.cursorAddress = cup;
    caps.columnAddress = Raw("hpa");
    caps.entry = loaded;
    AimCursorMotions(caps, 0, 0);
  }
  return usable;
}

void AimCursorMotions(TerminalCaps& caps, int top, int left) {
  if (!caps.entry) return;
  if (caps.moveTo.size() == kScreenCells && caps.moveTop == top && caps.moveLeft == left) return;
  set_curterm(caps.entry.get());
  caps.moveTo.assign(kScreenCells, {});
  for (int row = 0; row < kScreenRows; ++row)
    for (int column = 0; column < kScreenColumns; ++column)
      caps.moveTo[static_cast<std::size_t>(row * kScreenColumns + column)] =
          Param(caps.cursorAddress, top + row, left + column);
  caps.toColumn.assign(kScreenColumns, {});
  for (int column = 0; column < kScreenColumns; ++column)
    caps.toColumn[static_cast<std::size_t>(column)] = Param(caps.columnAddress, left + column);
  caps.moveTop = top;
  caps.moveLeft = left;
}

}  // namespace telvo
