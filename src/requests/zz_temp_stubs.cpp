// TEMPORARY: weak stand-ins for VPRINT and TranscriptLine until the screen toolkit and the
// transcript land on main. They switch themselves off once the screen toolkit's code page 437
// table is in the tree (and the real definitions win over weak ones anyway); delete this file
// then.
#if !__has_include("platform/cp437.h")

#include <string>

#include "platform/transcript.h"
#include "screen/direct_video.h"

namespace telvo {

__attribute__((weak)) void VPRINT(int, int, const std::string&, int) {}
__attribute__((weak)) void TranscriptLine(const std::string&) {}

}  // namespace telvo

#endif
