// The presenter shows video memory on the user's terminal and is the only code that talks to it.
// Without a terminal it can drive (stdout not a terminal, TERM unset or dumb, no terminfo entry
// that moves the cursor) there is no screen: nothing is presented and no escape sequence written.
#pragma once

#include <chrono>

namespace telvo {

// Takes the terminal (alternate screen, cursor hidden, echo and line input off) and starts the
// presenter thread.
// False, and nothing done, when there is no screen.
bool StartPresenter();

// Shows the last state of video memory, hands the terminal back as it was found (keys typed
// meanwhile dropped), stops the thread, prints the plain lines of the run kept while the screen
// was up (transcript.h) and then what was held back of standard error (held_stderr.h), a notice
// on a terminal too small for the screen among them. Safe to call when not started, and twice.
void StopPresenter();

// Waits until the terminal shows video memory as it is now (the terminal has answered the question
// after the frame, or, for one that answers none and under a launcher on a link that keeps up, the
// frame is written), at most limit. True when it does; false at once when there is no screen or it
// is handed back, and false on a stop signal or when the limit is reached.
bool WaitForScreenShown(std::chrono::milliseconds limit);

// Waits, as a PC program waits for the vertical retrace between two steps of an animation, until
// the screen shows what video memory holds now: at most about a frame, never more than 100 ms, and
// not at all without a screen.
void WaitForRetrace();

}  // namespace telvo
