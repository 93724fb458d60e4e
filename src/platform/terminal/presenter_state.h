// What the presenter's thread, its life cycle and its signal handlers share: the terminal it
// draws on and the flags by which they ask and tell each other things, as one state. The flags
// are lock-free atomics of static storage, so a signal handler may read and set them.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <atomic>

namespace telvo {

// The terminal the presenter draws on.
inline constexpr int kTerminalFd = STDOUT_FILENO;

// The presenter's flags; every one starts false (no thread, no terminal).
struct PresenterFlags {
  std::atomic<bool> terminalTaken{false};  // our modes and screen are on the terminal
  std::atomic<bool> running{false};        // the thread runs; handlers may ask it things
  std::atomic<bool> screenPresent{false};  // what ScreenPresent answers
  std::atomic<bool> stopRequested{false};
  std::atomic<bool> suspendRequested{false};
  // The thread has taken up the suspend asked for: its hand-back is on its way.
  std::atomic<bool> suspendTaken{false};
  std::atomic<bool> resumeRequested{false};
  std::atomic<bool> resizeRequested{false};
  // A handler is handing the terminal back for the end of the process; the thread takes it no
  // more.
  std::atomic<bool> endingNow{false};
  // The thread is between its look at endingNow and the end of a write to the terminal.
  std::atomic<bool> threadWriting{false};
  // A stop is handing the terminal back: the thread writes nothing more of its own until it
  // takes the terminal again.
  std::atomic<bool> stopNow{false};
  // The thread is inside one write call to the terminal: the SIGTSTP handler leaves the
  // hand-back's bytes to the thread, which looks at stopNow once the call returns.
  std::atomic<bool> inWriteCall{false};
  // Part of a frame is on its way and the rest not: the hand-back cancels the sequence cut short.
  std::atomic<bool> frameCut{false};
  std::atomic<pid_t> threadId{0};  // the presenter thread's, once it runs
};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<pid_t>::is_always_lock_free);

// The presenter's one state, defined with its life cycle.
extern PresenterFlags presenterFlags;

}  // namespace telvo
