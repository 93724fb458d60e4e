// telvo --check: which message areas to check, their findings and summaries on standard output,
// and the exit status. It needs no OMBPATH, takes no screen and writes nothing but its output.
#pragma once

#include <string>
#include <vector>

namespace telvo {

// Whether an AREA word of --check names an area by its number as GTMDIR.BBS writes it ("01"):
// one or two characters, none of them "/", "\" or ":". Any other word is a directory.
[[nodiscard]] bool IsAreaNumberWord(const std::string& word);

// Whether the AREA word names the area GTMDIR.BBS numbers number: the same text, or both digits
// only and the same value ("1" and "01").
[[nodiscard]] bool AreaNumberNames(const std::string& word, const std::string& number);

// Checks every message area GTMDIR.BBS names (areaWords empty) or the areas areaWords name, each
// once, in order. Prints one line for each finding, one summary line for each area and a closing
// summary line; quiet, only the findings' lines. Returns 0 when every area is whole (notes
// allowed), 65 when one is not; after an error (a missing GTPATH when GTMDIR.BBS must be read, a
// missing file or directory, an area number GTMDIR.BBS does not have, a stop signal) prints its
// report line on standard error and returns its status.
int CheckRun(const std::vector<std::string>& areaWords, bool quiet = false);

}  // namespace telvo
