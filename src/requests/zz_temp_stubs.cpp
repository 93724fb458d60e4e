// TEMPORARY: weak stand-ins for VPRINT and TranscriptLine until the screen toolkit and the
// transcript land on main; the real definitions replace these. Remove this file then.
#include <string>

#include "platform/transcript.h"
#include "screen/direct_video.h"

namespace telvo {

__attribute__((weak)) void VPRINT(int, int, const std::string&, int) {}
__attribute__((weak)) void TranscriptLine(const std::string&) {}

}  // namespace telvo
