// Look-ups in the host's node list, GTMDIR.BBS, SCHEDULE.BBS and sysop.bbs.
#include "requests/host_lookups.h"

#include <algorithm>

#include "platform/text_file.h"
#include "util/dos_helpers.h"

namespace telvo {
namespace {

constexpr std::size_t kNodeListKeep = 80;     // only columns 1 to 80 of a node-list line matter
constexpr std::size_t kLongLineKeep = 65536;  // more than any setting line holds
constexpr long kSysopLinesForBoardName = 418;

std::string Columns(const std::string& line, std::size_t first, std::size_t width) {
  return first <= line.size() ? line.substr(first - 1, width) : std::string();
}

}  // namespace

std::string TrimBlanks(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool NodeLineMatches(const std::string& line, const std::string& address) {
  return line.compare(0, 7, address) == 0;
}

std::string ReceiverName(const std::string& hostDir, const std::string& address) {
  std::string name;
  LineReader nodeList(hostDir + "\\nodelist.bbs");
  std::string line;
  while (nodeList.ReadLine(line, kNodeListKeep)) {
    if (NodeLineMatches(line, address)) name = TrimBlanks(Columns(line, 62, 19));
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
  LineReader areas(hostDir + "\\GTMDIR.BBS");
  std::string line;
  std::string directory;
  while (areas.ReadLine(line, kLongLineKeep)) {
    if (MessageAreaOfLine(line, directory)) {
      messageDir = directory;
      return;
    }
  }
}

std::string ScheduleAddress(const std::string& hostDir) {
  std::string net;
  std::string node;
  LineReader schedule(hostDir + "\\SCHEDULE.BBS");
  std::string line;
  while (schedule.ReadLine(line, kLongLineKeep)) {
    if (line.starts_with("NET=")) net = Columns(line, 5, 3);
    if (line.starts_with("NODE=")) node = Columns(line, 6, 3);
  }
  return net + "/" + node;
}

void ReadOwnBoard(RunContext& run) {
  const std::string sysopFile = run.hostDir + "\\sysop.bbs";
  const bool nameFromSysopFile = CountLines(sysopFile) >= kSysopLinesForBoardName;
  if (nameFromSysopFile) {
    LineReader sysop(sysopFile);
    std::string line;
    while (sysop.ReadLine(line, kLongLineKeep)) {
      if (line.find("BOARDNAME=") != std::string::npos) {
        run.boardName = TrimBlanks(Columns(line, 12, std::string::npos));
      }
    }
    int count = 0;
    STRIPCHR(run.boardName, "\"", count);
    run.boardName = TrimBlanks(run.boardName.substr(0, static_cast<std::size_t>(count)));
  }

  LineReader nodeList(run.hostDir + "\\NODELIST.BBS");
  std::string line;
  while (nodeList.ReadLine(line, kNodeListKeep)) {
    if (!NodeLineMatches(line, run.ownAddress)) continue;
    if (!nameFromSysopFile) run.boardName = TrimBlanks(Columns(line, 41, 21));
    run.sysopName = TrimBlanks(Columns(line, 62, 19));
    return;
  }
}

}  // namespace telvo
