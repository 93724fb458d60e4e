// Fuzzes the node-list scans of the tests' oracle (ReceiverNameByScan, FirstNodeLineByScan,
// NodeLineMatches) against a small model: a line is the address's when its first seven
// characters are the address; the receiver is columns 62 to 80, trimmed of blanks, of the last
// such line; the first such line is given cut to 80 columns. The reader's buffer is 1 to 16 bytes.
// Then the one pass of a run, for that address and two more from the list, against those look-ups.
#include <stdlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "line_model.h"
#include "platform/files/text_file.h"
#include "requests/host_lookups.h"
#include "requests/host_scans.h"

namespace {

bool ModelMatches(const std::string& line, const std::string& address) {
  return line.substr(0, 7) == address;
}

std::string ModelReceiver(const std::string& line) {
  std::string columns = line.size() > 61 ? line.substr(61, 19) : std::string();
  const std::size_t first = columns.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return columns.substr(first, columns.find_last_not_of(' ') - first + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  std::string data = telvo::fuzz::InputBytes(bytes, size);
  telvo::lineReaderSettings.bufferSize = telvo::fuzz::TakeBufferSize(data);
  // The address: mostly the start of one of the list's own lines, so that lines match; else
  // the next seven bytes of the input as they are.
  const unsigned char choice = telvo::fuzz::TakeByte(data);
  std::string address;
  if (choice >= 64) {
    address = data.substr(0, 7);
    data.erase(0, address.size());
  }
  const std::vector<std::string> lines = telvo::fuzz::ModelLines(data);
  if (choice < 64 && !lines.empty()) address = lines[choice % lines.size()].substr(0, 7);
  telvo::fuzz::WriteFuzzFile("NODELIST.BBS", data);

  std::string receiver;
  std::string first;
  bool found = false;
  for (const std::string& line : lines) {
    const std::string kept = line.substr(0, 80);
    if (telvo::test::NodeLineMatches(kept, address) != ModelMatches(kept, address)) abort();
    if (!ModelMatches(kept, address)) continue;
    receiver = ModelReceiver(kept);
    if (!found) first = kept;
    found = true;
  }

  const std::string& hostDir = telvo::fuzz::FuzzDirectory();
  if (telvo::test::ReceiverNameByScan(hostDir, address) != receiver) abort();
  std::string given = "untouched";
  if (telvo::test::FirstNodeLineByScan(hostDir, address, given) != found) abort();
  if (given != (found ? first : "untouched")) abort();

  std::vector<std::string> asked = {address};
  for (std::size_t i = 0; i < 2 && !lines.empty(); ++i) {
    asked.push_back(lines[(choice + 7 * i) % lines.size()].substr(0, 7));
  }
  telvo::HostFileCache cache;
  telvo::AnnounceNodeAddresses(cache, {asked.begin() + 1, asked.end()});
  for (const std::string& key : asked) {
    if (telvo::ReceiverName(cache, hostDir, key) != telvo::test::ReceiverNameByScan(hostDir, key))
      abort();
    std::string fromPass = "untouched";
    std::string fromScan = "untouched";
    if (telvo::FirstNodeLine(cache, hostDir, key, fromPass) !=
        telvo::test::FirstNodeLineByScan(hostDir, key, fromScan)) {
      abort();
    }
    if (fromPass != fromScan) abort();
  }
  telvo::lineReaderSettings = {};
  return 0;
}
