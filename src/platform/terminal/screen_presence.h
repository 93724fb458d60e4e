// Whether the screen is up: what the plain transcript, the notices and the run screens ask
// before they write, answered from the presenter's own state (presenter_state.h).
#pragma once

namespace telvo {

// True while the presenter has the terminal.
bool ScreenPresent();

}  // namespace telvo
