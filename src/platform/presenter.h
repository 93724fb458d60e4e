// The presenter shows video memory on the user's terminal and is the only code that talks to it.
// Without a terminal it can drive (stdout not a terminal, TERM unset or dumb, no terminfo entry
// that moves the cursor) there is no screen: nothing is presented and no escape sequence written.
#pragma once

namespace telvo {

// Takes the terminal (alternate screen, cursor hidden, echo off) and starts the presenter thread.
// False, and nothing done, when there is no screen.
bool StartPresenter();

// Shows the last state of video memory, hands the terminal back as it was found, stops the thread,
// prints the plain lines of the run kept while the screen was up (transcript.h) and then what was
// held back of standard error (held_stderr.h). Safe to call when not
// started, and twice.
void StopPresenter();

// Waits until the terminal shows video memory as it is now: at most about one frame (1/60 s),
// never more than 100 ms. Returns at once when there is no screen or it is handed back.
void PresentFrame();

// True while the presenter has the terminal.
bool ScreenPresent();

}  // namespace telvo
