// Look-ups in the host's node list, GTMDIR.BBS, SCHEDULE.BBS and sysop.bbs, with start-up's own
// readings of the own address and board beside the request writer's.
#include "requests/host_lookups.h"

#include <algorithm>

#include "platform/text_file.h"
#include "util/text_rules.h"

namespace telvo {
namespace {

constexpr std::size_t kNodeListKeep = 80;  // only columns 1 to 80 of a node-list line matter
constexpr std::size_t kScheduleKeep = 8;   // NET= and NODE= lines matter up to column 8

}  // namespace

bool NodeLineMatches(const std::string& line, const std::string& address) {
  return line.compare(0, 7, address) == 0;
}

std::string ReceiverName(const std::string& hostDir, const std::string& address) {
  std::string name;
  LineReader nodeList(hostDir + kNodeListName, kNodeListLimit);
  std::string line;
  while (nodeList.ReadLine(line, kNodeListKeep)) {
    if (NodeLineMatches(line, address)) name = TrimBlanks(LineColumns(line, 62, 80));
  }
  return name;
}

bool MessageAreaOfLine(const std::string& line, std::string& directory) {
  if (line.empty() || line[0] == ' ') return false;
  std::size_t at = std::min<std::size_t>(2, line.size());
  while (at < line.size() && line[at] == ' ') ++at;
  if (at >= line.size() || line[at] != '~') return false;
  const std::size_t end = line.find_first_of(" ,", at + 1);
  if (end == std::string::npos) return false;
  directory = line.substr(at + 1, end - at - 1);
  return true;
}

void FindMessageArea(const std::string& hostDir, std::string& messageDir) {
  LineReader areas(hostDir + kMessageAreasName, kHostFileLimit);
  std::string line;
  std::string directory;
  while (areas.ReadWholeLine(line)) {
    if (MessageAreaOfLine(line, directory)) {
      messageDir = directory;
      return;
    }
  }
}

bool FirstNodeLine(const std::string& hostDir, const std::string& address, std::string& found) {
  LineReader nodeList(hostDir + kNodeListName, kNodeListLimit);
  std::string line;
  while (nodeList.ReadLine(line, kNodeListKeep)) {
    if (NodeLineMatches(line, address)) {
      found = line;
      return true;
    }
  }
  return false;
}

bool SysopBoardName(const std::string& hostDir, std::string& name) {
  LineReader sysop(hostDir + kSysopName, kHostFileLimit);
  std::string line;
  bool found = false;
  while (sysop.ReadWholeLine(line)) {
    if (line.find("BOARDNAME=") != std::string::npos) {
      name = TrimBlanks(LineColumns(line, 12, line.size()));
      found = true;
    }
  }
  if (found) name = StripAndTrim(name, "\"");
  return found;
}

// The two schedule rules and the two own-board rules, each pair side by side: they differ on
// purpose (see host_lookups.h).

// Deliberately apart from ScheduleAddressThreeChars: start-up takes the rest of any NET/NODE line.
std::string ScheduleAddressRestOfLine(const std::string& hostDir) {
  std::string net;
  std::string node;
  LineReader schedule(hostDir + kScheduleName, kHostFileLimit);
  std::string line;
  while (schedule.ReadWholeLine(line)) {
    if (line.starts_with("NET")) net = line.size() > 4 ? line.substr(4) : std::string();
    if (line.starts_with("NODE")) node = line.size() > 5 ? line.substr(5) : std::string();
  }
  return net + "/" + node;
}

// Deliberately apart from ScheduleAddressRestOfLine: requests take three characters after NET=.
std::string ScheduleAddressThreeChars(const std::string& hostDir) {
  std::string net;
  std::string node;
  LineReader schedule(hostDir + kScheduleName, kHostFileLimit);
  std::string line;
  while (schedule.ReadLine(line, kScheduleKeep)) {
    if (line.starts_with("NET=")) net = LineColumns(line, 5, 7);
    if (line.starts_with("NODE=")) node = LineColumns(line, 6, 8);
  }
  return net + "/" + node;
}

// Deliberate near-copy of ReadOwnBoardAsListed: start-up strips "*+-" and keeps leading blanks.
void ReadOwnBoardStripped(const std::string& hostDir, const std::string& ownAddress,
                          std::string& boardName, std::string& sysopName) {
  const bool nameFromSysopFile =
      CountLines(hostDir + kSysopName, kHostFileLimit) >= kSysopLinesForBoardName;
  if (nameFromSysopFile) SysopBoardName(hostDir, boardName);
  std::string line;
  if (FirstNodeLine(hostDir, ownAddress, line)) {
    if (nameFromSysopFile) {
      sysopName = TrimBlanks(LineColumns(line, 62, 80));
    } else {
      boardName = StripAndTrim(TrimTrailingBlanks(LineColumns(line, 41, 61)), "*+-");
      sysopName = TrimTrailingBlanks(LineColumns(line, 62, 80));
    }
  }
}

// Deliberate near-copy of ReadOwnBoardStripped: requests keep "*+-" and trim both ends.
void ReadOwnBoardAsListed(const std::string& hostDir, const std::string& ownAddress,
                          std::string& boardName, std::string& sysopName) {
  const bool nameFromSysopFile =
      CountLines(hostDir + kSysopName, kHostFileLimit) >= kSysopLinesForBoardName;
  if (nameFromSysopFile) SysopBoardName(hostDir, boardName);
  std::string line;
  if (FirstNodeLine(hostDir, ownAddress, line)) {
    if (!nameFromSysopFile) boardName = TrimBlanks(LineColumns(line, 41, 61));
    sysopName = TrimBlanks(LineColumns(line, 62, 80));
  }
}

}  // namespace telvo
