// The host of the fault and crash sweeps: the made-up host with an earlier message in
// 00005.MES that ends in Ctrl-Z, and one of the three request texts, run through the
// one-request program.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "support/host_files.h"

namespace telvo::test {

// The two files a request writes to, as bytes.
struct Base {
  std::string control;
  std::string messages;
  bool operator==(const Base&) const = default;
};

enum class Text { kStandard, kOwn, kPicked };

inline void PrintTo(Text text, std::ostream* os) {
  *os << (text == Text::kStandard ? "standard" : text == Text::kOwn ? "own" : "picked");
}

struct SweepHost {
  HostFiles host;
  Text text;
  explicit SweepHost(Text kind) : text(kind) {
    // An earlier message ending in Ctrl-Z, which appending overwrites and a roll-back restores.
    host.dir.Write("MAIN/GTMSGS/00005.MES", "\x18SOM0\r\nan earlier message\r\n\x1A");
    const std::string body = "Dear Sysop,\r\nyour echo list, please.\r\n";
    if (kind == Text::kOwn) host.dir.Write("telvo.msg", body);
    if (kind == Text::kPicked) host.dir.Write("picked.txt", body);
  }
  Base Now() const { return {host.ControlBytes(), host.MessageBytes("00005.MES")}; }
  // The one-request program's command line for count requests to 123/045.
  std::vector<std::string> Command(int count = 1) const {
    std::vector<std::string> command = {TELVO_ONE_REQUEST, host.host()};
    if (text == Text::kPicked) {
      command.insert(command.end(),
                     {std::to_string(count), "123/045", host.host() + "/picked.txt"});
    } else if (count != 1) {
      command.push_back(std::to_string(count));
    }
    return command;
  }
};

inline std::string TextName(Text text) {
  return text == Text::kStandard ? "StandardText" : text == Text::kOwn ? "OwnText" : "PickedText";
}

}  // namespace telvo::test
