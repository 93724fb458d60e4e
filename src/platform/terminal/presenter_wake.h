// Wakes the presenter thread: video writes and signal handlers both call WakePresenter, which is
// async-signal-safe (a byte into a pipe), so the thread sleeps until there is something to show.
#pragma once

namespace telvo {

// Opens the wake-up's pipe, before the thread starts and any handler may post; false when it
// cannot be made. Once is enough.
bool OpenPresenterWake() noexcept;

// Called after every change to video memory: posts the wake-up once until the presenter has
// taken its next look. Async-signal-safe.
void NoteVideoChanged() noexcept;

// Posts a wake-up unconditionally (signal handlers, stop requests). Async-signal-safe.
void WakePresenter() noexcept;

// The descriptor that is readable while a wake-up is posted, for the thread's own poll; then
// TakePresenterWakes takes every wake-up posted so far.
int PresenterWakeFd() noexcept;
void TakePresenterWakes() noexcept;

// The presenter calls this right before it copies video memory: later writes post again.
void ClearVideoChangeNote() noexcept;

}  // namespace telvo
