// Whether the screen is up, from the presenter's flags.
#include "platform/terminal/screen_presence.h"

#include "platform/terminal/presenter_state.h"

namespace telvo {

bool ScreenPresent() { return presenterFlags.screenPresent.load(); }

}  // namespace telvo
