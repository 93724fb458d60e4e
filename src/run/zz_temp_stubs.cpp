// TEMPORARY: weak stand-ins for the screen toolkit, the presenter and the request writer until
// they land on main; the real definitions replace these. Remove this file then.
#include <cstdio>
#include <string>

#include "platform/presenter.h"
#include "platform/transcript.h"
#include "platform/video.h"
#include "requests/send_request.h"
#include "screen/clock.h"
#include "screen/direct_video.h"
#include "screen/window.h"

namespace telvo {

// Tests of the run control skip while this file is linked (see tests/run/run_fixture.h).
extern const bool kRunStubsInPlace;
const bool kRunStubsInPlace = true;

__attribute__((weak)) void ResetVideo() {}
__attribute__((weak)) CursorState Cursor() { return {}; }
__attribute__((weak)) int MAKEATTR(int fg, int bg) {
  return (bg & 15) * 16 + ((fg & 16) ? 128 : 0) + (fg & 15);
}
__attribute__((weak)) void CALCATTR(int fg, int bg, int& out) { out = MAKEATTR(fg, bg); }
__attribute__((weak)) void VPRINT(int, int, const std::string&, int) {}
__attribute__((weak)) void DISSOLVE(int, int) {}
__attribute__((weak)) int CLREOS(int, int) { return 0; }
__attribute__((weak)) void DrawWindow(int, int, int, int, int, int, int, int, int, int,
                                      const std::string&) {}
__attribute__((weak)) void CLOCKSET(int, int, int, int, int, int, int) {}
__attribute__((weak)) void CLOCK(int) {}
__attribute__((weak)) Cell ReadCell(int, int) { return {}; }
__attribute__((weak)) void PlaceCursor(int, int) {}
__attribute__((weak)) void ShowCursor(bool) {}
__attribute__((weak)) void SetTextColours(int, int) {}
__attribute__((weak)) void ClearScreen() {}
__attribute__((weak)) void ConsoleBell() {}
__attribute__((weak)) bool StartPresenter() { return false; }
__attribute__((weak)) void StopPresenter() {}
__attribute__((weak)) bool ScreenPresent() { return false; }
__attribute__((weak)) void ReportLine(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
}
__attribute__((weak)) void TranscriptLine(const std::string& line) {
  std::printf("%s\n", line.c_str());
}
__attribute__((weak)) void SendRequest(RunContext&, std::string&, const std::string&,
                                       const std::string&) {}

}  // namespace telvo
