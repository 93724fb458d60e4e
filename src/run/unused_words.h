// The notices of words the run does not use, so that none is dropped in silence: the words after
// /N:LIST (a /T: among them has its own), the words after the 15th, and a run left with no target
// at all (no address after the day word, or a list file that names none).
#pragma once

#include <string>
#include <vector>

#include "requests/run_context.h"

namespace telvo {

// The notices of the words of the mode that are not used, in order: for the list modes a /T:
// word after /N: ("/T:TEXTS.LST after /N:BOARDS.LST is not used ..."), then the other words after
// the switches; then words after the 15th (tailAfter15: what the command tail holds after its 15th
// word). words[1] to words[15] are the command's words, empty where it has run out.
std::vector<std::string> UnusedWordNotices(RunMode mode, const std::vector<std::string>& words,
                                           const std::string& tailAfter15);

// The notice of a plain or text run whose words name no target.
std::string NoTargetWordsNotice();

// The notice of a list file (its Linux path) that names no target: it has no line (lines 0), or
// only empty ones among the first kListFileEntries (lines: as ListFileTargets counts them).
std::string NoTargetListNotice(const std::string& listPath, long lines);

}  // namespace telvo
