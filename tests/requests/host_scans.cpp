// Test oracles for the host-file look-ups: plain scans of each file for each question.
#include "requests/host_scans.h"

#include "platform/files/text_file.h"
#include "platform/process/run_error.h"
#include "requests/host_lookups.h"
#include "util/text_rules.h"

namespace telvo::test {

// Each scan makes one pass over its file. Where the last match counts, the loop runs to the end
// and later lines overwrite earlier ones; where the first counts, it returns at once. Both
// node-list scans share this comparison, so an address of eight characters matches no line.
bool NodeLineMatches(const std::string& line, const std::string& address) {
  return line.compare(0, 7, address) == 0;
}

std::string ReceiverNameByScan(const std::string& hostDir, const std::string& address) {
  std::string name;
  LineReader nodeList(hostDir + kNodeListName, kNodeListLimit);
  std::string line;
  while (nodeList.ReadLine(line, 80)) {
    if (NodeLineMatches(line, address)) name = TrimBlanks(LineColumns(line, 62, 80));
  }
  return name;
}

bool FirstNodeLineByScan(const std::string& hostDir, const std::string& address,
                         std::string& found) {
  LineReader nodeList(hostDir + kNodeListName, kNodeListLimit);
  std::string line;
  while (nodeList.ReadLine(line, 80)) {
    if (NodeLineMatches(line, address)) {
      found = line;
      return true;
    }
  }
  return false;
}

void FindMessageAreaByScan(const std::string& hostDir, std::string& messageDir) {
  LineReader areas(hostDir + kMessageAreasName, kHostFileLimit);
  std::string line;
  std::string directory;
  while (ReadMessageAreaLine(areas, line)) {
    // The line is parsed into directory, so messageDir changes only once a line is known to name
    // an area.
    if (MessageAreaOfLine(line, directory)) {
      messageDir = directory;
      return;
    }
  }
}

std::string ScheduleAddressRestOfLineByScan(const std::string& hostDir) {
  LineReader schedule(hostDir + kScheduleName, kHostFileLimit);
  std::string net;
  std::string node;
  std::string line;
  // One byte past the limit is read so that an overlong line shows as size() > kLineLimit below.
  while (schedule.ReadLine(line, kLineLimit + 1)) {
    const bool netLine = line.starts_with("NET");
    const bool nodeLine = line.starts_with("NODE");
    if ((netLine || nodeLine) && line.size() > kLineLimit) {
      RaiseRunError("Line too long (over " + std::to_string(kLineLimit) + " bytes)",
                    schedule.path(), kExitDataErr);
    }
    // A bare "NET" has three characters, where substr(4) would throw; it clears net, as "NET="
    // does.
    if (netLine) net = line.size() > 4 ? line.substr(4) : std::string();
    if (nodeLine) node = line.size() > 5 ? line.substr(5) : std::string();
  }
  return net + "/" + node;
}

std::string ScheduleAddressThreeCharsByScan(const std::string& hostDir) {
  LineReader schedule(hostDir + kScheduleName, kHostFileLimit);
  std::string net;
  std::string node;
  std::string line;
  // Eight columns reach the end of the longer field: "NODE=0456" is read as "NODE=045" and gives
  // "045".
  while (schedule.ReadLine(line, 8)) {
    if (line.starts_with("NET=")) net = LineColumns(line, 5, 7);
    if (line.starts_with("NODE=")) node = LineColumns(line, 6, 8);
  }
  return net + "/" + node;
}

}  // namespace telvo::test
