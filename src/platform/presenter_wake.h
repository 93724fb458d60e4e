// Wakes the presenter thread: video writes and signal handlers both call WakePresenter, which is
// async-signal-safe (a POSIX semaphore), so the thread sleeps until there is something to show.
#pragma once

#include <chrono>

namespace telvo {

// Called after every change to video memory: posts the wake-up once until the presenter has
// taken its next look. Async-signal-safe.
void NoteVideoChanged() noexcept;

// Posts a wake-up unconditionally (signal handlers, stop requests). Async-signal-safe.
void WakePresenter() noexcept;

// Blocks until a wake-up has been posted; the presenter thread alone calls it.
void WaitForPresenterWake() noexcept;

// As WaitForPresenterWake, but gives up after about `limit`; true if a wake-up came.
bool WaitForPresenterWakeFor(std::chrono::milliseconds limit) noexcept;

// The presenter calls this right before it copies video memory: later writes post again.
void ClearVideoChangeNote() noexcept;

}  // namespace telvo
