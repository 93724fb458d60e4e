// The presenter's signal hand-back. SIGTSTP has the thread hand the terminal back before the
// process stops, SIGCONT and SIGWINCH ask it to take the terminal again and redraw; the ending and
// crash signals hand the terminal back from the handler, with bytes computed at the start, then
// take their previous course.
#pragma once

#include <termios.h>

#include <string>

namespace telvo {

// Readies the hand-back before any handler is installed: the pipe the thread answers a suspend
// through, the bytes that hand the terminal back and the terminal's modes as found. False when
// the pipe cannot be made or the bytes do not fit.
bool PrepareHandBack(const std::string& bytes);

// The terminal's modes as PrepareHandBack found them; nullptr when it could read none.
const termios* FoundTerminalModes();

// The thread has taken the terminal (our modes and screen are going on it): the next hand-back
// sends its bytes anew. Called before the take-over's bytes are written.
void NoteTerminalTaken() noexcept;

// Hands the terminal back as PrepareHandBack found it (the bytes, unless SendHandBackBytes sent
// them, then, once they are out, the modes, dropping what is left of its input: typed keys and
// late answers), if we have it. When another process group has the terminal (the shell, once a
// wrapper or sh -c stopped first) it is the shell's: neither bytes nor modes go over its own.
// Async-signal-safe; the thread and the handlers may both call it, the first one does it.
void HandTerminalBack() noexcept;

// The thread's own non-blocking descriptor of the terminal (-1: none), through which a SIGTSTP
// handler sends the hand-back's bytes without waiting on a terminal that takes none.
void SetHandBackDescriptor(int fd) noexcept;

// Sends what is left of the hand-back's bytes ahead of the rest (a stop, which the shell may see
// at once), while the terminal is ours, after a byte that cancels an escape sequence a cut frame
// left open; HandTerminalBack then sends them no more. Waits while the terminal takes no bytes,
// unless at once: then only what it takes at once goes, through the descriptor of
// SetHandBackDescriptor, and the rest is left for a later call; under a launcher of our process
// group (whose shell takes the terminal as soon as the launcher stops) what the terminal has not
// taken yet of the output is dropped first. Only one caller sends at a time: another one
// meanwhile sends nothing. Async-signal-safe.
void SendHandBackBytes(bool atOnce = false) noexcept;

// The thread sent the hand-back's bytes itself: HandTerminalBack sends them no more, until the
// terminal is taken again. Async-signal-safe.
void NoteHandBackBytesSent() noexcept;

// True when no other process group has the terminal. Async-signal-safe.
bool TerminalInForeground() noexcept;

// The thread's answer to a SIGTSTP handler waiting for it: the terminal is handed back.
void AnswerSuspend() noexcept;

// Brackets each of the thread's writes to the terminal, so an ending handler lets it finish
// first. False, with nothing to end, when the process is ending: write nothing.
bool BeginTerminalWrite() noexcept;
void EndTerminalWrite() noexcept;

// Installs the handlers of the job-control, crash and ending signals, remembering those that were
// there. A signal ignored at the start stays ignored, and an ending signal that had a handler
// keeps it.
void InstallPresenterHandlers();

// Puts back the handlers InstallPresenterHandlers found.
void RestorePresenterHandlers();

}  // namespace telvo
