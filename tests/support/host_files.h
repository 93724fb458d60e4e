// Test support for the request writer: a made-up host directory with its node list, GTMDIR.BBS,
// SCHEDULE.BBS, sysop.bbs and a message area with MESSAGE.CTL and GTMSGS, all on real files.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/process/run_error.h"
#include "platform/time/local_time.h"
#include "requests/run_context.h"
#include "requests/send_request.h"
#include "support/raised_by.h"
#include "support/temp_dir.h"

namespace telvo::test {

inline std::string Padded(const std::string& text, std::size_t width) {
  std::string out = text.substr(0, width);
  out.resize(width, ' ');
  return out;
}

// A node-list line: address in columns 1-7, other data to 40, board name 41-61, sysop 62-80.
inline std::string NodeLine(const std::string& address, const std::string& board,
                            const std::string& sysop) {
  return Padded(address, 7) + Padded(" 1200 Sydney NSW 61-2-555-0100", 33) + Padded(board, 21) +
         Padded(sysop, 19);
}

inline std::string DosLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

// A control record as the host package writes it; only the number matters to the writer.
inline std::string HostRecord(int number) {
  std::string record(128, '\0');
  record[1] = static_cast<char>(number & 0xFF);
  record[2] = static_cast<char>((number >> 8) & 0xFF);
  for (int i = 3; i < 20; ++i) record[static_cast<std::size_t>(i)] = 'h';  // some old text
  return record;
}

// A control file of count records whose last holds lastNumber.
inline std::string ControlFile(int count, int lastNumber) {
  std::string out;
  for (int i = 1; i <= count; ++i) out += HostRecord(lastNumber - count + i);
  return out;
}

struct HostFiles {
  TempDir dir;
  std::string host() const { return dir.str(); }
  std::filesystem::path area() const { return dir.path() / "MAIN"; }
  std::filesystem::path control() const { return area() / "MESSAGE.CTL"; }
  std::filesystem::path messages() const { return area() / "GTMSGS"; }

  // The own board 123/456 (Night Owl, Jane Doe), the target 123/045 (John Smith), GTMDIR.BBS
  // naming MAIN, and a control file of 5 records ending in message 47.
  HostFiles() {
    WriteNodeList({NodeLine("123/456", "Night Owl", "Jane Doe"),
                   NodeLine("123/045", "Harbour Lights", "John Smith")});
    dir.Write("GTMDIR.BBS", DosLines({"01~" + area().string() + ", Main area"}));
    dir.Write("SCHEDULE.BBS", DosLines({"NET=123", "NODE=456"}));
    dir.Write("sysop.bbs", DosLines({"SYSOPNAME=\"Jane Doe\"", "BOARDNAME=\"Ignored Below 418\""}));
    dir.Write("MAIN/MESSAGE.CTL", ControlFile(5, 47));
    std::filesystem::create_directories(messages());
  }

  void WriteNodeList(const std::vector<std::string>& lines) const {
    dir.Write("NODELIST.BBS", DosLines(lines));
  }
  std::string ControlBytes() const { return ReadBytes(control()); }
  std::string MessageBytes(const std::string& name) const {
    const std::filesystem::path file = messages() / name;
    return std::filesystem::exists(file) ? ReadBytes(file) : std::string("<absent>");
  }
};

// The run context of a run on this host: own directory OWN (without telvo.msg unless a test
// writes one), version 1.05 and E1 hex.
inline RunContext MakeRun(const HostFiles& host) {
  RunContext run;
  run.hostDir = host.host();
  run.ownDir = host.host() + "/OWN";
  run.versionText = "1.05\xE1";
  return run;
}

// One request entered at once, as a run of that one request enters it.
inline void SendNow(RequestWriter& writer, RunContext& run, const std::string& target,
                    const std::string& requestText) {
  SendRequest(writer, run, ParseTargetAddress(target), requestText);
  FinishRun(writer, run);
}

// Freezes the clock for the life of the object.
struct FrozenClock {
  FrozenClock(int year, int month, int day, int hour, int minute) {
    frozenTime.frozen = true;
    frozenTime.at = LocalTime{year, month, day, hour, minute, 0, 0.0};
  }
  ~FrozenClock() { frozenTime.frozen = false; }
};

inline int LittleInt16(const std::string& bytes, std::size_t offset) {
  return static_cast<std::int16_t>(
      static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[offset]) |
                                 (static_cast<std::uint8_t>(bytes[offset + 1]) << 8)));
}

}  // namespace telvo::test
