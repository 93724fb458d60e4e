// The screen preparation, the run screen and the closing sequence.
#include "run/run_screens.h"

#include "platform/terminal/presenter.h"
#include "platform/terminal/screen_presence.h"
#include "platform/terminal/video.h"
#include "platform/time/pause.h"
#include "run/maker_texts.h"
#include "screen/clock.h"
#include "screen/direct_video.h"
#include "screen/window.h"
#include "util/dos_helpers.h"
#include "util/text_rules.h"

namespace telvo {
namespace {

// Every window of the run screens: dark grey on light grey, no dividers, shadow or animation.
void Frame(int top, int left, int bottom, int right, int style) {
  // The colours 8 and 7 are the pair that RunScreen and ShowClosingBanner give MAKEATTR for their
  // text, so change them together.
  DrawWindow(top, left, bottom, right, 8, 7, kLayoutPlain, style, kNoShadow, kNoAnimation, "");
}

// The year of a date text dd/mm/yyyy.
int RunYear(const std::string& dateText) { return DigitValue(dateText.substr(6)); }

}  // namespace

void TakeScreen(bool dryRun) {
  if (dryRun) {
    SetPausesEnabled(false);
  } else if (!ScreenPresent()) {
    // Pauses follow what StartPresenter returns. When a screen is already present neither is
    // touched, so a second call changes nothing.
    SetPausesEnabled(StartPresenter());
  }
}

void RestoreScreen() {
  // Read before the first DISSOLVE, while the cell still has its old attribute; the last DISSOLVE
  // and CLREOS both use it.
  const int saved = ReadCell(19, 0).attr;  // row 20, column 1
  DISSOLVE(25, 255);
  DISSOLVE(25, 31);
  DISSOLVE(25, saved);
  // CLREOS blanks from the cursor on, so the cursor has to be at row 20 first.
  PlaceCursor(19, 0);
  ShowCursor(true);
  CLREOS(1, saved);
  SetTextColours(15, 0);
  ClearScreen();
}

void PrepareScreen() {
  ShowCursor(false);
  ClearScreen();
  // RestoreScreen shows the cursor again, so it is hidden only during the wipe.
  RestoreScreen();
}

void RunScreen(const std::string& dateText, const std::string& versionText) {
  const int attr = MAKEATTR(8, 7);
  int clockAttr = 0;
  // CALCATTR hands its result back through clockAttr, so it has to run before CLOCKSET.
  CALCATTR(8, 7, clockAttr);
  CLOCKSET(0, 1, 0, 10, 55, clockAttr, 1);
  // The outer window is drawn first because the sunken one lies inside it and would be covered
  // otherwise.
  Frame(8, 12, 19, 67, kFrameRaised);
  Frame(9, 13, 11, 66, kFrameSunken);
  VPRINT(10, 15, dateText, attr);
  const std::string title = "TELVO v" + versionText;
  VPRINT(10, CentredColumn(title, 40), title, attr);
  CLOCK(1);
  const std::string maker = MakerLine(RunYear(dateText));
  VPRINT(19, CentredColumn(maker, 40), maker, attr);
}

void ShowClosingBanner(const std::string& dateText, const std::string& versionText) {
  SetTextColours(15, 0);
  ClearScreen();
  Frame(6, 20, 18, 58, kFrameRaised);
  const int attr = MAKEATTR(8, 7);
  const auto contacts = MakerContactLines();
  const std::string lines[5] = {"Thank You For Using TELVO v" + versionText,
                                BannerMakerLine(RunYear(dateText)), contacts[0], contacts[1],
                                contacts[2]};
  // Rows 8, 10, 12, 14 and 16, inside the frame's 6 to 18; column 39 is midway between its sides,
  // 20 and 58.
  for (int i = 0; i < 5; ++i) VPRINT(8 + 2 * i, CentredColumn(lines[i], 39), lines[i], attr);
}

void CloseDown(const std::string& dateText, const std::string& versionText) {
  // The clock stops before the banner is drawn, so that it does not go on writing over it.
  CLOCK(0);
  ShowClosingBanner(dateText, versionText);
  DELAY(3000);
  RestoreScreen();
}

}  // namespace telvo
