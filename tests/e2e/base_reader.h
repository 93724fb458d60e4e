// An independent reader of a host message base, written from the record and file layout alone
// (nothing of the program's own code): the message numbers of MESSAGE.CTL in order, and the
// message texts of GTMSGS/NNNNN.MES split at their start-of-message lines.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace telvo::test {

struct BaseReading {
  std::vector<int> numbers;           // the message number of every record, in file order
  std::map<int, std::string> texts;   // message number -> its text, start-of-message line on
  std::vector<std::string> problems;  // what the layout does not allow
};

// Reads the message area directory (MESSAGE.CTL and GTMSGS/).
inline BaseReading ReadBase(const std::filesystem::path& area) {
  BaseReading base;
  const std::string control = ReadBytes(area / "MESSAGE.CTL");
  if (control.size() % 128 != 0) base.problems.push_back("MESSAGE.CTL is not whole records");
  for (std::size_t at = 0; at + 128 <= control.size(); at += 128) {
    const auto low = static_cast<std::uint8_t>(control[at + 1]);
    const auto high = static_cast<std::uint8_t>(control[at + 2]);
    base.numbers.push_back(static_cast<std::int16_t>(low | (high << 8)));
  }
  if (!std::filesystem::exists(area / "GTMSGS")) return base;
  for (const auto& entry : std::filesystem::directory_iterator(area / "GTMSGS")) {
    const std::string name = entry.path().filename().string();
    if (name.size() != 9 || !name.ends_with(".MES")) continue;
    const int fileNumber = std::stoi(name.substr(0, 5));
    std::string bytes = ReadBytes(entry.path());
    bytes = bytes.substr(0, bytes.find('\x1A'));  // DOS text ends at a Ctrl-Z
    // A message starts at a line that begins with 18 hex, "SOM" and its slot digit.
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
      const bool lineStart = at == 0 || (at >= 2 && bytes.compare(at - 2, 2, "\r\n") == 0);
      if (lineStart && bytes.compare(at, 4, "\x18SOM") == 0) starts.push_back(at);
    }
    if (!bytes.empty() && (starts.empty() || starts[0] != 0)) {
      base.problems.push_back(name + " does not begin with a start-of-message line");
    }
    for (std::size_t i = 0; i < starts.size(); ++i) {
      const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : bytes.size();
      const char slot = bytes.size() > starts[i] + 4 ? bytes[starts[i] + 4] : '?';
      if (slot < '0' || slot > '9') {
        base.problems.push_back(name + " has a start-of-message line without a slot");
        continue;
      }
      const int number = (fileNumber - 1) * 10 + (slot - '0') + 1;
      if (base.texts.count(number) != 0) {
        base.problems.push_back(name + " holds slot " + std::string(1, slot) + " twice");
      }
      base.texts[number] = bytes.substr(starts[i], end - starts[i]);
    }
  }
  return base;
}

// What keeps a base from holding only whole messages, checked from message firstNew on: the
// record numbers run on by one, every record from firstNew has a text that equals
// expectedText(number), and no text has a number beyond the last record. Empty when whole.
template <typename ExpectedText>
std::vector<std::string> WholeMessageProblems(const BaseReading& base, int firstNew,
                                              ExpectedText expectedText) {
  std::vector<std::string> problems = base.problems;
  for (std::size_t i = 1; i < base.numbers.size(); ++i) {
    if (base.numbers[i] != base.numbers[i - 1] + 1) {
      problems.push_back("record " + std::to_string(i + 1) + " holds message " +
                         std::to_string(base.numbers[i]) + " after " +
                         std::to_string(base.numbers[i - 1]));
    }
  }
  const int last = base.numbers.empty() ? 0 : base.numbers.back();
  for (int number = firstNew; number <= last; ++number) {
    const auto text = base.texts.find(number);
    if (text == base.texts.end()) {
      problems.push_back("message " + std::to_string(number) + " has a record but no text");
    } else if (text->second != expectedText(number)) {
      problems.push_back("message " + std::to_string(number) + " has " +
                         std::to_string(text->second.size()) + " bytes of text, not " +
                         std::to_string(expectedText(number).size()));
    }
  }
  for (const auto& [number, text] : base.texts) {
    if (number > last) {
      problems.push_back("message " + std::to_string(number) + " has a text but no record");
    }
  }
  return problems;
}

}  // namespace telvo::test
