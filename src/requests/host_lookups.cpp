// Look-ups in the host's node list, GTMDIR.BBS, SCHEDULE.BBS and sysop.bbs, with start-up's own
// readings of the own address and board beside the request writer's, answered from what a run
// keeps of those files.
#include "requests/host_lookups.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/files/text_file.h"
#include "platform/process/run_error.h"
#include "util/text_rules.h"

namespace telvo {
namespace {

constexpr std::size_t kNodeListKeep = 80;   // only columns 1 to 80 of a node-list line matter
constexpr std::size_t kAddressColumns = 7;  // a node-list line's address: columns 1 to 7
constexpr std::size_t kScheduleKeep = 8;    // NET= and NODE= lines matter up to column 8

// Each rule reads an open file; the look-ups below keep its answer while the file is unchanged.

std::string ReceiverOfLine(const std::string& line) {
  return TrimBlanks(LineColumns(line, 62, 80));
}

// Reads the next line of file for a rule that decides from a line's head: the line comes in
// pieces while needMore(head) holds, and the rest of it is skipped once it no longer does. So
// the rule, given the head, answers as it would given the whole line. A line that still needs more
// past kLineLimit bytes raises "Line too long" as ReadWholeLine does. False at the end of the file.
template <typename NeedMore>
bool ReadLineHeadWhile(LineReader& file, std::string& head, NeedMore needMore) {
  head.clear();
  std::string piece;
  bool lineEnded = false;
  bool any = false;
  bool more = true;
  while (!lineEnded) {
    const std::size_t room = more ? kLineLimit + 1 - head.size() : kLineLimit;
    if (!file.ReadLinePart(piece, room, lineEnded)) return any;
    any = true;
    if (!more) continue;  // skipping the rest of a line already decided
    head += piece;
    more = needMore(std::string_view(head));
    if (more && head.size() > kLineLimit) {
      RaiseRunError("Line too long (over " + std::to_string(kLineLimit) + " bytes)", file.path(),
                    kExitDataErr);
    }
  }
  return any;
}

// Whether MessageAreaOfLine's answer for a line that begins with head may still depend on what
// follows: false once the head holds its decision (see MessageAreaOfLine).
bool AreaUndecided(std::string_view head) {
  if (head.empty()) return true;
  if (head[0] == ' ') return false;
  std::size_t at = 2;
  while (at < head.size() && head[at] == ' ') ++at;
  if (at >= head.size()) return true;
  if (head[at] != '~') return false;
  return head.find_first_of(" ,", at + 1) == std::string_view::npos;
}

// Whether AddressRestOfLine may still need more of a line that begins with head: until its first
// four characters tell it is no NET or NODE line, and to its end when it is one.
bool ScheduleLineMatters(std::string_view head) {
  return head.size() < 4 || head.starts_with("NET") || head.starts_with("NODE");
}

std::optional<std::string> FirstMessageArea(LineReader& areas) {
  std::string line;
  std::string directory;
  while (ReadMessageAreaLine(areas, line)) {
    if (MessageAreaOfLine(line, directory)) return directory;
  }
  return std::nullopt;
}

std::optional<std::string> BoardNameOfSysopFile(LineReader& sysop) {
  std::string line;
  std::optional<std::string> name;
  while (sysop.ReadWholeLine(line)) {
    if (line.find("BOARDNAME=") != std::string::npos) {
      name = TrimBlanks(LineColumns(line, 12, line.size()));
    }
  }
  if (name) name = StripAndTrim(*name, "\"");
  return name;
}

long LinesOf(LineReader& file) {
  std::string line;
  long count = 0;
  while (file.ReadLine(line, 0)) ++count;
  return count;
}

// The two schedule rules side by side: they differ on purpose (see host_lookups.h).

// Deliberately apart from AddressThreeChars: start-up takes the rest of any NET/NODE line.
std::string AddressRestOfLine(LineReader& schedule) {
  std::string net;
  std::string node;
  std::string line;
  while (ReadLineHeadWhile(schedule, line, ScheduleLineMatters)) {
    if (line.starts_with("NET")) net = line.size() > 4 ? line.substr(4) : std::string();
    if (line.starts_with("NODE")) node = line.size() > 5 ? line.substr(5) : std::string();
  }
  return net + "/" + node;
}

// Deliberately apart from AddressRestOfLine: requests take three characters after NET=.
std::string AddressThreeChars(LineReader& schedule) {
  std::string net;
  std::string node;
  std::string line;
  while (schedule.ReadLine(line, kScheduleKeep)) {
    if (line.starts_with("NET=")) net = LineColumns(line, 5, 7);
    if (line.starts_with("NODE=")) node = LineColumns(line, 6, 8);
  }
  return net + "/" + node;
}

// An address of at most seven characters, or the first seven of a line, as one number: its bytes
// and its length, so that a line is matched against every address of a pass with a few integer
// comparisons.
std::uint64_t AddressKey(std::string_view text) {
  const std::size_t length = std::min(text.size(), kAddressColumns);
  std::uint64_t key = 0;
  if (text.size() >= sizeof key) {
    std::memcpy(&key, text.data(), sizeof key);  // the bytes' order does not matter, only equality
    key &= (std::uint64_t{1} << 56) - 1;
  } else {
    std::memcpy(&key, text.data(), length);
  }
  return key | static_cast<std::uint64_t>(length) << 56;
}

// A quick "no" for most lines of a pass: one bit per hash of the keys it looks for.
struct KeyFilter {
  std::vector<std::uint64_t> bits = std::vector<std::uint64_t>(1024);  // 65,536 bits
  static std::size_t Hash(std::uint64_t key) {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> 48);
  }
  void Add(std::uint64_t key) { bits[Hash(key) / 64] |= std::uint64_t{1} << (Hash(key) % 64); }
  bool MayHold(std::uint64_t key) const {
    return (bits[Hash(key) / 64] >> (Hash(key) % 64) & 1) != 0;
  }
};

// One pass over the node list for every address of pass: the first and last line (columns 1 to
// 80) of each; with firstOnly only the first, and the pass ends once every address has it. A line
// is looked at in the reader's buffer and copied only when it matches.
void CollectNodeLines(LineReader& nodeList, NodeListPass& pass, bool firstOnly) {
  // Longer addresses match no line: a line's address is its first seven characters.
  std::vector<std::pair<std::uint64_t, std::string>> keys;
  for (const std::string& address : pass.addresses) {
    if (address.size() <= kAddressColumns) keys.emplace_back(AddressKey(address), address);
  }
  std::sort(keys.begin(), keys.end());
  if (firstOnly && keys.empty()) {
    pass.toTheEnd = false;
    return;
  }
  KeyFilter filter;
  for (const auto& entry : keys) filter.Add(entry.first);
  std::string_view line;
  while (nodeList.ReadLineHead(line, kNodeListKeep)) {
    const std::uint64_t key = AddressKey(line);
    if (!filter.MayHold(key)) continue;
    const auto match =
        std::lower_bound(keys.begin(), keys.end(), key,
                         [](const auto& entry, std::uint64_t k) { return entry.first < k; });
    if (match == keys.end() || match->first != key) continue;
    const std::string kept(line);
    const auto [entry, added] = pass.found.try_emplace(match->second, NodeLines{kept, kept});
    if (!added) entry->second.last = kept;
    if (firstOnly && added && pass.found.size() == keys.size()) {
      pass.toTheEnd = false;
      return;
    }
  }
}

// The stamp of the file at path now, asked once a request.
FileStamp StampNow(HostFileCache& cache, const std::string& path) {
  auto& [request, stamp] = cache.asked[path];
  if (request != cache.request || !stamp.valid) {
    request = cache.request;
    stamp = StampOf(path);
  }
  return stamp;
}

// The kept answer of the file at dosPath while it is unchanged; else read anew with read, which
// gets the file opened with limit.
template <typename Value, typename Read>
const Value& Kept(HostFileCache& cache, KeptAnswer<Value>& kept, const std::string& dosPath,
                  off_t limit, Read read) {
  if (kept.stamp.valid && kept.dosPath == dosPath && StampNow(cache, kept.path) == kept.stamp) {
    return kept.value;
  }
  LineReader file(dosPath, limit);
  Value value = read(file);
  kept = {dosPath, file.path(), file.stamp(), std::move(value)};
  cache.asked[kept.path] = {cache.request, kept.stamp};
  return kept.value;
}

// The node-list lines of address from the run's pass over the node list, made anew when the file
// changed, the address was not among those it collected, or its last line (lastWanted) is asked
// of a pass that stopped early.
const NodeLines* NodeLinesOf(HostFileCache& cache, const std::string& hostDir,
                             const std::string& address, bool lastWanted) {
  KeptAnswer<NodeListPass>& kept = cache.nodeList;
  if (kept.value.addresses.count(address) == 0 || (lastWanted && !kept.value.toTheEnd)) {
    kept.stamp = {};
  }
  cache.nodeAddresses.insert(address);
  if (lastWanted) cache.nodeLastLines.insert(address);
  const NodeListPass& pass =
      Kept(cache, kept, hostDir + kNodeListName, kNodeListLimit, [&](LineReader& nodeList) {
        NodeListPass fresh;
        fresh.addresses = cache.nodeAddresses;
        fresh.addresses.insert(kept.value.addresses.begin(), kept.value.addresses.end());
        CollectNodeLines(nodeList, fresh, cache.nodeLastLines.empty());
        ++cache.nodeListPasses;
        return fresh;
      });
  const auto found = pass.found.find(address);
  return found == pass.found.end() ? nullptr : &found->second;
}

}  // namespace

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

bool ReadMessageAreaLine(LineReader& areas, std::string& head) {
  return ReadLineHeadWhile(areas, head, AreaUndecided);
}

namespace {

// The two own-board rules side by side, from the sysop file's answers and the own node-list line
// (found false: none); they differ on purpose (see host_lookups.h).

// Deliberate near-copy of OwnBoardAsListed: start-up strips "*+-" and keeps leading blanks.
void OwnBoardStripped(bool nameFromSysopFile, const std::optional<std::string>& sysopBoard,
                      bool found, const std::string& line, std::string& boardName,
                      std::string& sysopName) {
  if (nameFromSysopFile && sysopBoard) boardName = *sysopBoard;
  if (found) {
    if (nameFromSysopFile) {
      sysopName = TrimBlanks(LineColumns(line, 62, 80));
    } else {
      boardName = StripAndTrim(TrimTrailingBlanks(LineColumns(line, 41, 61)), "*+-");
      sysopName = TrimTrailingBlanks(LineColumns(line, 62, 80));
    }
  }
}

// Deliberate near-copy of OwnBoardStripped: requests keep "*+-" and trim both ends.
void OwnBoardAsListed(bool nameFromSysopFile, const std::optional<std::string>& sysopBoard,
                      bool found, const std::string& line, std::string& boardName,
                      std::string& sysopName) {
  if (nameFromSysopFile && sysopBoard) boardName = *sysopBoard;
  if (found) {
    if (!nameFromSysopFile) boardName = TrimBlanks(LineColumns(line, 41, 61));
    sysopName = TrimBlanks(LineColumns(line, 62, 80));
  }
}

}  // namespace

void AnnounceNodeAddresses(HostFileCache& cache, const std::vector<std::string>& addresses) {
  for (const std::string& address : addresses) {
    cache.nodeAddresses.insert(TrimBlanks(address));
    cache.nodeLastLines.insert(TrimBlanks(address));
  }
}

std::string ReceiverName(HostFileCache& cache, const std::string& hostDir,
                         const std::string& address) {
  const NodeLines* lines = NodeLinesOf(cache, hostDir, address, true);
  return lines != nullptr ? ReceiverOfLine(lines->last) : std::string();
}

bool FirstNodeLine(HostFileCache& cache, const std::string& hostDir, const std::string& address,
                   std::string& found) {
  const NodeLines* lines = NodeLinesOf(cache, hostDir, address, false);
  if (lines != nullptr) found = lines->first;
  return lines != nullptr;
}

void FindMessageArea(HostFileCache& cache, const std::string& hostDir, std::string& messageDir) {
  const std::optional<std::string>& area =
      Kept(cache, cache.messageArea, hostDir + kMessageAreasName, kHostFileLimit, FirstMessageArea);
  if (area) messageDir = *area;
}

std::string ScheduleAddressRestOfLine(HostFileCache& cache, const std::string& hostDir) {
  return Kept(cache, cache.scheduleRestOfLine, hostDir + kScheduleName, kHostFileLimit,
              AddressRestOfLine);
}

std::string ScheduleAddressThreeChars(HostFileCache& cache, const std::string& hostDir) {
  return Kept(cache, cache.scheduleThreeChars, hostDir + kScheduleName, kHostFileLimit,
              AddressThreeChars);
}

namespace {

// What the sysop file says for the own board: whether it names the board (it has
// kSysopLinesForBoardName lines or more), and the name it gives.
bool NameFromSysopFile(HostFileCache& cache, const std::string& hostDir,
                       std::optional<std::string>& sysopBoard) {
  const bool fromSysopFile = Kept(cache, cache.sysopLines, hostDir + kSysopName, kHostFileLimit,
                                  LinesOf) >= kSysopLinesForBoardName;
  if (fromSysopFile) {
    sysopBoard = Kept(cache, cache.sysopBoardName, hostDir + kSysopName, kHostFileLimit,
                      BoardNameOfSysopFile);
  }
  return fromSysopFile;
}

}  // namespace

void ReadOwnBoardStripped(HostFileCache& cache, const std::string& hostDir,
                          const std::string& ownAddress, std::string& boardName,
                          std::string& sysopName) {
  std::optional<std::string> sysopBoard;
  const bool nameFromSysopFile = NameFromSysopFile(cache, hostDir, sysopBoard);
  const NodeLines* lines = NodeLinesOf(cache, hostDir, ownAddress, false);
  OwnBoardStripped(nameFromSysopFile, sysopBoard, lines != nullptr,
                   lines != nullptr ? lines->first : std::string(), boardName, sysopName);
}

void ReadOwnBoardAsListed(HostFileCache& cache, const std::string& hostDir,
                          const std::string& ownAddress, std::string& boardName,
                          std::string& sysopName) {
  std::optional<std::string> sysopBoard;
  const bool nameFromSysopFile = NameFromSysopFile(cache, hostDir, sysopBoard);
  const NodeLines* lines = NodeLinesOf(cache, hostDir, ownAddress, false);
  OwnBoardAsListed(nameFromSysopFile, sysopBoard, lines != nullptr,
                   lines != nullptr ? lines->first : std::string(), boardName, sysopName);
}

}  // namespace telvo
