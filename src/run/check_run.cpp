// telvo --check: the areas from the command line or GTMDIR.BBS, one check of each, the lines that
// report them and the status they give.
#include "run/check_run.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <set>

#include "platform/files/dos_path.h"
#include "platform/files/file_probe.h"
#include "platform/files/update_file.h"
#include "platform/process/environment.h"
#include "platform/process/fd_write.h"
#include "platform/process/run_error.h"
#include "platform/process/signals.h"
#include "platform/terminal/held_stderr.h"
#include "platform/terminal/transcript.h"
#include "requests/base_check.h"
#include "requests/host_lookups.h"
#include "requests/message_area_advice.h"

namespace telvo {
namespace {

// The singular form is used for exactly 1, so a zero count reads "0 records" and Count(1, "note",
// "notes") gives "1 note".
std::string Count(long count, const std::string& one, const std::string& many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// "whole", or the disagreements; then the notes, if any.
std::string Verdict(int disagreements, int notes) {
  // Notes never take away the word "whole": 0 disagreements and 2 notes give "whole, 2 notes",
  // which matches the exit status, where notes don't count either.
  std::string verdict =
      disagreements == 0 ? "whole" : Count(disagreements, "disagreement", "disagreements");
  if (notes > 0) verdict += ", " + Count(notes, "note", "notes");
  return verdict;
}

// The message areas of GTMDIR.BBS in GTPATH that name a directory, and the list's Linux path.
// Raises the run's error of a GTMDIR.BBS that names no usable area; with all, also of one whose
// first area, the run's, names no directory (when areas are named, only they count).
std::vector<MessageAreaName> ListedAreas(std::string& listPath, bool all) {
  const std::string hostDir = EnvironmentValue("GTPATH");
  if (hostDir.empty()) {
    RaiseRunError("Environment variable not set", "GTPATH (set it to the host package's directory)",
                  kExitConfig);
  }
  listPath = ResolveDosPath(hostDir + kMessageAreasName);
  std::vector<MessageAreaName> areas = ListedMessageAreas(hostDir);
  // The first area is the run's: an empty directory there is the run's error too. An empty one
  // further down names no directory to check.
  if (areas.empty() || (all && areas.front().directory.empty())) {
    RaiseNoMessageArea(hostDir + kMessageAreasName);
  }
  std::erase_if(areas, [](const MessageAreaName& area) { return area.directory.empty(); });
  if (areas.empty()) RaiseNoMessageArea(hostDir + kMessageAreasName);
  return areas;
}

// The directory an AREA word names, which must be there.
MessageAreaName DirectoryArea(const std::string& word) {
  const std::string path = ResolveDosPath(word);
  if (!DirectoryExists(path)) {
    const NameKind kind = KindOfName(path);
    if (kind == NameKind::kBrokenLink) RaiseRunError("Broken symbolic link", path, kExitNoInput);
    if (kind == NameKind::kLoop) RaiseErrno(ELOOP, path);
    RaiseRunError(kind == NameKind::kNothing ? "Path not found" : "Not a directory", path,
                  kExitNoInput);
  }
  return {"", word};
}

// The areas to check, in order, each directory once. GTMDIR.BBS is read only when there are no
// words or a word is an area number.
std::vector<MessageAreaName> AreasToCheck(const std::vector<std::string>& areaWords) {
  std::string listPath;
  std::vector<MessageAreaName> listed;
  if (areaWords.empty() || std::any_of(areaWords.begin(), areaWords.end(), IsAreaNumberWord)) {
    listed = ListedAreas(listPath, areaWords.empty());
  }
  std::vector<MessageAreaName> wanted;
  if (areaWords.empty()) {
    wanted = listed;
  }
  for (const std::string& word : areaWords) {
    if (!IsAreaNumberWord(word)) {
      wanted.push_back(DirectoryArea(word));
      continue;
    }
    const auto area = std::find_if(listed.begin(), listed.end(), [&word](const MessageAreaName& a) {
      return AreaNumberNames(word, a.number);
    });
    if (area == listed.end()) RaiseRunError("No message area " + word, listPath, kExitNoInput);
    wanted.push_back(*area);
  }
  std::vector<MessageAreaName> areas;
  std::set<std::string> seen;
  for (const MessageAreaName& area : wanted) {
    if (seen.insert(ResolveDosPath(area.directory)).second) areas.push_back(area);
  }
  return areas;
}

int CheckAreas(const std::vector<std::string>& areaWords, bool quiet) {
  const std::vector<MessageAreaName> areas = AreasToCheck(areaWords);
  int disagreements = 0;
  int notes = 0;
  for (const MessageAreaName& area : areas) {
    RaiseIfStopped();
    const AreaCheck check = CheckMessageArea(area.directory);
    std::string lines;
    for (const CheckFinding& finding : check.findings) lines += FindingLine(finding) + "\n";
    disagreements += check.Disagreements();
    notes += check.Notes();
    if (quiet) {
      WriteStandardOutput(lines);
      continue;
    }
    const std::string directory =
        ShortenedInMiddle(PrintableText(check.directory), kReportPathLimit);
    lines +=
        "Message area " +
        (area.number.empty() ? directory : PrintableText(area.number) + " (" + directory + ")") +
        ": " + Count(check.records, "record", "records") + ", " +
        Verdict(check.Disagreements(), check.Notes()) + "\n";
    WriteStandardOutput(lines);
  }
  if (quiet) return disagreements == 0 ? kExitOk : kExitDataErr;
  WriteStandardOutput("Checked " +
                      Count(static_cast<long>(areas.size()), "message area", "message areas") +
                      ": " + Verdict(disagreements, notes) + "\n");
  return disagreements == 0 ? kExitOk : kExitDataErr;
}

}  // namespace

bool AreaNumberNames(const std::string& word, const std::string& number) {
  if (word == number) return true;
  const auto digits = [](const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
  };
  return digits(word) && digits(number) && std::stoi(word) == std::stoi(number);
}

bool IsAreaNumberWord(const std::string& word) {
  // A directory with a name of one or two characters needs a separator to count as one: "AB" is
  // looked up as an area number, "AB/" is a directory.
  return !word.empty() && word.size() <= 2 && word.find_first_of("/\\:") == std::string::npos;
}

int CheckRun(const std::vector<std::string>& areaWords, bool quiet) {
  try {
    return CheckAreas(areaWords, quiet);
  } catch (const RunError& error) {
    ReportLine("telvo: " + PrintableReport(error.words, error.path));
    if (!error.followUpWords.empty()) {
      ReportLine("telvo: " + PrintableReport(error.followUpWords, error.followUpPath));
    }
    return FinalStatus(error);
  } catch (const std::exception& error) {
    ReportLine("telvo: " + PrintableReport(error.what(), ""));
    return kExitSoftware;
  }
}

}  // namespace telvo
