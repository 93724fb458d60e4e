// What a run keeps of the host files it has read. Each answer is kept with the path it was read
// from and the stamp of that file when it was opened, and is used again only while a stat of the
// path gives the same stamp (device, inode, size, modification time); otherwise the file is read
// again. One pass over the node list answers every node-list look-up of the run: it collects the
// first and last line of every address the run has said it will ask for.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>

#include "platform/files/file_stamp.h"
#include "platform/files/text_file.h"

namespace telvo {

// An answer from a host file, with where it came from.
template <typename Value>
struct KeptAnswer {
  std::string dosPath;  // the path it was asked for
  std::string path;     // the Linux path it was read from
  FileStamp stamp;      // that file when it was opened; not valid: nothing kept
  Value value{};
};

// The node-list lines of one address: its first and its last line (columns 1 to 80).
struct NodeLines {
  std::string first;
  std::string last;
};

// One pass over the node list: the addresses it looked for, and the lines of those it found. A
// pass for which no address wanted its last line stops at the first line of the last address it
// finds (toTheEnd false): its last lines are then not the file's.
struct NodeListPass {
  std::set<std::string> addresses;
  std::map<std::string, NodeLines> found;
  bool toTheEnd = true;
};

// Everything a run keeps of the host files.
struct HostFileCache {
  // The request being made (0 before the first); a file's stamp is asked once a request.
  long request = 0;
  std::map<std::string, std::pair<long, FileStamp>> asked;  // path: the request, its stamp then
  // Every address the run will look up in the node list, for the next pass to collect, and those
  // of them whose last line is wanted (announced, or asked for a receiver).
  std::set<std::string> nodeAddresses;
  std::set<std::string> nodeLastLines;
  KeptAnswer<NodeListPass> nodeList;
  long nodeListPasses = 0;  // how many times the node list was read
  KeptAnswer<std::string> scheduleRestOfLine;
  KeptAnswer<std::string> scheduleThreeChars;
  KeptAnswer<long> sysopLines;
  KeptAnswer<std::optional<std::string>> sysopBoardName;
  KeptAnswer<std::optional<std::string>> messageArea;
};

}  // namespace telvo
