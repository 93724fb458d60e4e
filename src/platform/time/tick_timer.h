// The PC timer tick on its own thread: a callback at the tick rate (1193180 / 65536, about 18.2 a
// second), on the boundaries of the tick count since midnight, as the PC's timer interrupt came.
#pragma once

#include <cstdint>
#include <mutex>

namespace telvo {

// The PC's timer ticks a second: the timer chip's clock divided by 65536.
constexpr double kTicksPerSecond = 1193180.0 / 65536.0;

// Starts the thread that calls onTick on every tick; true if it was started now, false if it was
// running already (it is never started twice). onTick runs with the timer lock held.
bool StartTickTimer(void (*onTick)());

// Stops the thread and waits for it to end; nothing when it is not running. Must not be called
// with the timer lock held or from onTick.
void StopTickTimer();

// Held by code that changes state onTick reads, so a tick never sees it half-changed.
std::unique_lock<std::mutex> LockTickTimer();

}  // namespace telvo
