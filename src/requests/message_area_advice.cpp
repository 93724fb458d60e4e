// The advice of a GTMDIR.BBS that names no usable message area.
#include "requests/message_area_advice.h"

#include "platform/files/dos_path.h"
#include "platform/files/text_file.h"
#include "platform/process/run_error.h"
#include "platform/terminal/transcript.h"
#include "requests/host_lookups.h"

namespace telvo {
namespace {

constexpr std::size_t kShownLine = 60;  // the characters of a line the advice shows
const std::string kByteOrderMark = "\xEF\xBB\xBF";

// "line 3 (01~C:\GT\MSGS)", the line shown printable and shortened.
std::string LineShown(long number, const std::string& line) {
  // The text is made printable before it is shortened, so the limit applies to the characters
  // shown.
  return "line " + std::to_string(number) + " (" +
         ShortenedInMiddle(PrintableText(line), kShownLine) + ")";
}

// Why a line that is not empty and yields no area yields none.
std::string WhyNoArea(const std::string& line) {
  // Tested first because the mark's three bytes push the number and "~" to the right, and a later
  // test would then blame a missing "~".
  if (line.starts_with(kByteOrderMark)) {
    return "begins with a byte-order mark (<U+FEFF>, saved by an editor that writes UTF-8 with "
           "one), so its \"~\" is not after the area's number; save it without the mark";
  }
  // Reading the first character needs a line that is not empty; the caller passes only one that
  // holds something other than a blank.
  if (line[0] == ' ') return "begins with a blank, so it names no area";
  std::size_t at = std::min<std::size_t>(2, line.size());
  while (at < line.size() && line[at] == ' ') ++at;
  // Must come before the general "~" test: in "1~C:\GT" the search starts at the third character,
  // "C", and would report only that no "~" was found.
  if (line.size() > 1 && line[1] == '~') {
    return "has its \"~\" after one character, but the area's number takes two (01, not 1)";
  }
  if (at >= line.size() || line[at] != '~') {
    return "has no \"~\" after its first two characters (the area's number, as in 01)";
  }
  // Reached only with "~" in its place, so what kept the line from naming an area is the missing
  // end of the directory.
  return "has no comma after its directory (a comma, or a blank, ends the directory)";
}

}  // namespace

// Reads the file again from its start and remembers the first line that is not blank, which is
// explained only once the end is reached without a directory.
std::string NoMessageAreaAdvice(const std::string& gtmdirDosPath) {
  LineReader areas(gtmdirDosPath, kHostFileLimit);
  std::string line;
  std::string directory;
  long number = 0;
  long firstNotEmpty = 0;
  std::string firstLine;
  while (ReadMessageAreaLine(areas, line)) {
    ++number;
    if (MessageAreaOfLine(line, directory)) {
      // The first line that yields a directory ends the search: here an empty one.
      return LineShown(number, line) +
             " names an empty directory (a comma or blank right after its \"~\"), and a message "
             "area is never the root directory; an area's line reads " +
             kMessageAreaForm;
    }
    // Line numbers start at 1, so 0 means that no such line has been met. The line is copied
    // because the next read replaces it.
    if (firstNotEmpty == 0 && line.find_first_not_of(' ') != std::string::npos) {
      firstNotEmpty = number;
      firstLine = line;
    }
  }
  if (firstNotEmpty == 0) {
    return std::string(number == 0 ? "GTMDIR.BBS is empty" : "GTMDIR.BBS holds only blank lines") +
           "; an area's line reads " + kMessageAreaForm +
           " (its number, \"~\", its directory, a comma and a description)";
  }
  return LineShown(firstNotEmpty, firstLine) + " " + WhyNoArea(firstLine) +
         (number > 1 ? ", and no other line names an area" : "") + "; an area's line reads " +
         kMessageAreaForm + " (its number, \"~\", its directory, a comma and a description)";
}

void RaiseNoMessageArea(const std::string& gtmdirDosPath) {
  RunError error("No message area found", ResolveDosPath(gtmdirDosPath), kExitDataErr);
  // The advice is built before the throw, so a failure to read the file here raises its own error
  // instead of this one.
  error.followUpWords = NoMessageAreaAdvice(gtmdirDosPath);
  error.followUpStatus = kExitDataErr;
  throw error;
}

}  // namespace telvo
