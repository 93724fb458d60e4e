// The power-cut state model (power_cut_states.h) on small made-up traces: a prefix of each file's
// writes since its sync with the last one torn at a sector, any subset of their sectors, the new
// length without the data, and directory entries not yet synced undone.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "e2e/power_cut_states.h"

namespace telvo {
namespace {

using namespace test;

const std::string kRoot = "/power-cut-root";  // the made-up traces' directory

// A string or path as strace -xx prints it.
std::string Hex(const std::string& bytes) {
  std::string out;
  char digits[5];
  for (unsigned char c : bytes) {
    std::snprintf(digits, sizeof digits, "\\x%02x", c);
    out += digits;
  }
  return out;
}

std::string Fd(int fd, const std::string& relative) {
  return std::to_string(fd) + "<" + Hex(kRoot + "/" + relative) + ">";
}

std::string OpenLine(int fd, const std::string& relative, const std::string& flags) {
  return "100 openat(AT_FDCWD<" + Hex("/") + ">, \"" + Hex(kRoot + "/" + relative) + "\", " +
         flags + ", 0644) = " + Fd(fd, relative) + "\n";
}

std::string PwriteLine(int fd, const std::string& relative, const std::string& data,
                       std::size_t offset) {
  return "100 pwrite64(" + Fd(fd, relative) + ", \"" + Hex(data) + "\", " +
         std::to_string(data.size()) + ", " + std::to_string(offset) +
         ") = " + std::to_string(data.size()) + "\n";
}

std::string CallLine(const std::string& name, int fd, const std::string& relative,
                     const std::string& more = "") {
  return "100 " + name + "(" + Fd(fd, relative) + more + ") = 0\n";
}

// The replay of a made-up trace on a tree of file F ("old") in directory D.
TraceReplay Replayed(const std::string& trace) {
  TraceReplay replay(kRoot, {{"D/F", "old"}}, {"", "D"}, "Writing Msg #");
  replay.Replay(ParseTrace(trace));
  return replay;
}

std::set<std::string> Contents(const std::vector<PowerCutState>& states, const std::string& path) {
  std::set<std::string> out;
  for (const PowerCutState& state : states) {
    const auto file = state.files.find(path);
    out.insert(file == state.files.end() ? "<absent>" : file->second);
  }
  return out;
}

// "old", then 97 zeros up to the write at 100 of 1000 'a': 1100 bytes, over sectors 0 to 2.
const std::string kWritten = std::string("old") + std::string(97, '\0') + std::string(1000, 'a');
const std::string kSpanningTrace =
    OpenLine(3, "D/F", "O_RDWR|O_CLOEXEC") + PwriteLine(3, "D/F", std::string(1000, 'a'), 100);

TEST(PowerCutStates, APrefixTearsTheLastWriteAtEachSectorBoundaryItSpans) {
  const TraceReplay replay = Replayed(kSpanningTrace);
  EXPECT_EQ(
      Contents(PowerCutStates(replay.cuts(), CutModel::kPrefix), "D/F"),
      (std::set<std::string>{"old", kWritten.substr(0, 512), kWritten.substr(0, 1024), kWritten}));
}

TEST(PowerCutStates, ASubsetKeepsAnyOfTheSectorsAWriteTouched) {
  const TraceReplay replay = Replayed(kSpanningTrace);
  const std::set<std::string> contents =
      Contents(PowerCutStates(replay.cuts(), CutModel::kSubset), "D/F");
  EXPECT_EQ(contents.size(), 8u);  // three pieces: 100-512, 512-1024, 1024-1100
  std::string lastOnly = std::string("old") + std::string(1097, '\0');
  lastOnly.replace(1024, 76, std::string(76, 'a'));
  EXPECT_EQ(contents.count(lastOnly), 1u);
}

TEST(PowerCutStates, TheNewLengthWithoutItsDataReadsAsZeros) {
  const TraceReplay replay = Replayed(kSpanningTrace);
  EXPECT_EQ(Contents(PowerCutStates(replay.cuts(), CutModel::kLengthOnly), "D/F"),
            (std::set<std::string>{"old", std::string("old") + std::string(1097, '\0'), kWritten}));
}

TEST(PowerCutStates, ATruncateIsOneOfTheFilesCalls) {
  const TraceReplay replay =
      Replayed(OpenLine(3, "D/F", "O_RDWR") + CallLine("ftruncate", 3, "D/F", ", 0") +
               PwriteLine(3, "D/F", "n", 0));
  EXPECT_EQ(Contents(PowerCutStates(replay.cuts(), CutModel::kSubset), "D/F"),
            (std::set<std::string>{"old", "", "n", "nld"}));
}

TEST(PowerCutStates, AfterItsSyncAFileHasOnlyItsContent) {
  const TraceReplay replay = Replayed(kSpanningTrace + CallLine("fdatasync", 3, "D/F"));
  for (CutModel model : {CutModel::kPrefix, CutModel::kSubset, CutModel::kLengthOnly}) {
    EXPECT_EQ(Contents(PowerCutStates({replay.cuts().back()}, model), "D/F"),
              std::set<std::string>{kWritten});
  }
}

TEST(PowerCutStates, ACreatedFileMayBeAbsentUntilItsDirectoryIsSynced) {
  const std::string created = OpenLine(4, "D/N", "O_RDWR|O_CREAT|O_CLOEXEC") +
                              PwriteLine(4, "D/N", "new", 0) + CallLine("fdatasync", 4, "D/N");
  const TraceReplay unsynced = Replayed(created);
  EXPECT_EQ(Contents(PowerCutStates({unsynced.cuts().back()}, CutModel::kPrefix), "D/N"),
            (std::set<std::string>{"<absent>", "new"}));
  const std::string dirSync = "100 openat(AT_FDCWD<" + Hex("/") + ">, \"" + Hex(kRoot + "/D") +
                              "\", O_RDONLY|O_DIRECTORY) = 5<" + Hex(kRoot + "/D") + ">\n" +
                              CallLine("fsync", 5, "D");
  const TraceReplay synced = Replayed(created + dirSync);
  EXPECT_EQ(Contents(PowerCutStates({synced.cuts().back()}, CutModel::kPrefix), "D/N"),
            std::set<std::string>{"new"});
}

TEST(PowerCutStates, SplitCallsAreJoinedAndFailedOnesChangeNothing) {
  const std::string write = PwriteLine(3, "D/F", "xy", 1);
  const std::size_t end = write.find(") = ");
  const std::string trace =
      OpenLine(3, "D/F", "O_RDWR") + write.substr(0, end) + " <unfinished ...>\n" +
      "101 +++ exited with 0 +++\n" + "100 <... pwrite64 resumed>" + write.substr(end) +
      "100 openat(AT_FDCWD<" + Hex("/") + ">, \"" + Hex(kRoot + "/D/G") +
      "\", O_RDWR) = -1 ENOENT (No such file or directory)\n" + "100   write(1<" +
      Hex("/dev/pts/0") + ">, \"" + Hex("Writing Msg #48\n") + "\", 16) = 16\n";
  const TraceReplay replay = Replayed(trace);
  const CutPoint& last = replay.cuts().back();
  EXPECT_EQ(last.files.at(static_cast<std::size_t>(last.entries.at("D/F"))).live, "oxy");
  EXPECT_EQ(last.entries.size(), 1u);
  EXPECT_EQ(last.printed, 1);
  EXPECT_EQ(replay.cuts().size(), 3u);  // the start, the write and the line
}

}  // namespace
}  // namespace telvo
