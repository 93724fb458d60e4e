// The count of console bell rings, shared by the thread that rings and the presenter's thread.
#include "platform/terminal/console_bell.h"

#include <atomic>

namespace telvo {
namespace {

std::atomic<std::uint64_t> rings{0};

}  // namespace

void CountConsoleBellRing() { rings.fetch_add(1); }

std::uint64_t ConsoleBellRings() { return rings.load(); }

}  // namespace telvo
