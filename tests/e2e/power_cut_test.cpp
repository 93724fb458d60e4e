// Power-cut checker: a run of build/telvo is recorded with strace, and every state a power cut
// could leave at any point of it (power_cut_states.h: a prefix of each file's writes since its
// sync with the last one torn at a sector, any subset of their sectors, or the new length without
// the data; in each, directory entries not yet synced undone) is given to one more run. After it
// the base holds only whole messages, every host message as it was, no slot twice, and every
// message reported written before the cut; or that run refused the base (65) and left it as it
// found it. First, the state model itself on small made-up traces.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "e2e/base_reader.h"
#include "e2e/e2e_host.h"
#include "e2e/power_cut_states.h"
#include "e2e/traced.h"
#include "support/host_files.h"

namespace telvo {
namespace {

namespace fs = std::filesystem;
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

// Two calls on one sector: the sector holds what it held before them, after the first, or after
// both; never the second's bytes without the first's.
TEST(PowerCutStates, ASubsetKeepsEachSectorAtAVersionItHeld) {
  const TraceReplay replay =
      Replayed(OpenLine(3, "D/F", "O_RDWR|O_CLOEXEC") + PwriteLine(3, "D/F", "ab", 3) +
               PwriteLine(3, "D/F", "cd", 5));
  EXPECT_EQ(Contents(PowerCutStates(replay.cuts(), CutModel::kSubset), "D/F"),
            (std::set<std::string>{"old", "oldab", "oldabcd"}));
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

// The recorded runs. Each host: MESSAGE.CTL with five host records ending at message 47, and
// 00005.MES with the earlier message 41 and a tail that the first text is written over; the
// request text is telvo.msg. With deadRunRequests, a run of that many requests, killed at the
// deadRunCall-th call deadRunKill makes on deadRunFile (as it syncs its records, unless told),
// has left its messages unfinished, and the recorded run begins by mending them.
struct Scenario {
  const char* name;
  std::string tail;
  std::string body;
  int requests;
  int deadRunRequests = 0;
  const char* deadRunFile = "MAIN/MESSAGE.CTL";
  const char* deadRunKill = "fdatasync";
  int deadRunCall = 1;
};

void PrintTo(const Scenario& scenario, std::ostream* os) { *os << scenario.name; }

std::string Lines(const std::string& text, int count) {
  std::string out;
  for (int i = 1; i <= count; ++i) out += text + " " + std::to_string(i) + "\r\n";
  return out;
}

const std::string kEarlier = "\x18SOM0\r\n" + Lines("an earlier message, line", 12);

const std::string kLongBody = Lines("Please send the list of echo areas you carry,", 24);
// Over 64 KiB: copied into the message file in more than one write call.
const std::string kHugeBody = Lines("Please send the list of echo areas you carry,", 1500);

const Scenario kScenarios[] = {
    // Texts of over 1000 bytes: each spans sectors; message 51 creates 00006.MES.
    {"LongTextsIntoANewFile", "\x1A", kLongBody, 4},
    // A text shorter than the Ctrl-Z padding it is written over, then one after it.
    {"ShortTextOverPadding", std::string(100, '\x1A'), "Hi.\r\n", 2},
    // The mending of a dead run's messages, cut too: one written over a Ctrl-Z, and four whose
    // last is in a message file of its own (message 51), finished.
    {"AfterADeadRun", "\x1A", kLongBody, 2, 1},
    {"AfterADeadRunInANewFile", "\x1A", kLongBody, 1, 4},
    // A dead run of three killed as it wrote its second text: the first is whole but has no
    // record, so all three are put back.
    {"AfterADeadRunKilledInItsTexts", "\x1A", kLongBody, 2, 3, "MAIN/GTMSGS/00005.MES", "pwrite64",
     2},
    // A text of several write calls, appended off a sector boundary (after 358 bytes): a sector
    // may hold the end of one call and then zeros.
    {"ATextOverSixtyFourKiBOffASector", "\x1A", kHugeBody, 1},
};

constexpr int kHostLast = 47;
constexpr std::size_t kRecord = 128;
// At most this many states of a model are given to a following run (a sample with a fixed seed
// when there are more), so that a writer that syncs too little still ends the test soon.
constexpr std::size_t kMostFollowUps = 1000;

void WriteHost(const TempDir& dir, const Scenario& scenario) {
  dir.Write("NODELIST.BBS", DosLines({NodeLine("123/456", "Night Owl", "Jane Doe"),
                                      NodeLine("123/045", "Harbour Lights", "John Smith")}));
  dir.Write("GTMDIR.BBS", DosLines({"01~C:\\MAIN, Main area"}));
  dir.Write("SCHEDULE.BBS", DosLines({"NET=123", "NODE=456"}));
  dir.Write("sysop.bbs", DosLines({"SYSOPNAME=\"Jane Doe\"", "BOARDNAME=\"Ignored Below 418\""}));
  dir.Write("OWN/telvo.msg", scenario.body);
  dir.Write("MAIN/MESSAGE.CTL", ControlFile(5, kHostLast));
  dir.Write("MAIN/GTMSGS/00005.MES", kEarlier + scenario.tail);
}

EnvChanges HostEnvironment(const fs::path& root) {
  return {{"OMBPATH", (root / "OWN").string()},
          {"GTPATH", root.string()},
          {"TELVO_DRIVE_C", root.string()},
          {"TERM", "dumb"}};
}

struct Tree {
  std::map<std::string, std::string> files;
  std::set<std::string> dirs;
};

Tree ReadTree(const fs::path& root) {
  Tree tree;
  tree.dirs.insert("");
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string relative = fs::relative(entry.path(), root).string();
    if (entry.is_directory()) {
      tree.dirs.insert(relative);
    } else if (entry.is_regular_file()) {
      tree.files[relative] = ReadBytes(entry.path());
    }
  }
  return tree;
}

std::map<std::string, std::string> LiveFiles(const CutPoint& cut) {
  std::map<std::string, std::string> files;
  for (const auto& [path, file] : cut.entries) {
    files[path] = cut.files[static_cast<std::size_t>(file)].live;
  }
  return files;
}

// What the host held and the recorded run wrote, against which every following run is checked.
struct Reference {
  std::string hostControl;               // the host's records
  std::map<int, std::string> hostTexts;  // the host's messages
  std::string body;                      // a request's text after its start-of-message line
  std::string record;                    // the record of the recorded run's first message
  int first = 0;                         // the number of that message
  int requests = 0;
  std::string Text(int number) const {
    return "\x18SOM" + std::to_string((number - 1) % 10) + "\r\n" + body;
  }
};

// The record of message number as the recorded run wrote it, but for the date, time and weekday of
// the run.
bool SameRecordButTheClock(std::string record, std::string expected, int number) {
  expected[1] = static_cast<char>(number & 0xFF);
  expected[2] = static_cast<char>((number >> 8) & 0xFF);
  for (std::string* r : {&record, &expected}) {
    r->replace(96, 9, 9, '\0');   // date
    r->replace(107, 7, 7, '\0');  // time and weekday
  }
  return record == expected;
}

struct Outcome {
  bool refused = false;
  std::vector<std::string> problems;
};

// Writes state into a fresh host directory, runs build/telvo there once more and checks what it
// leaves.
Outcome FollowUp(const PowerCutState& state, const Tree& host, const Reference& reference) {
  TempDir dir;
  for (const std::string& sub : host.dirs) fs::create_directories(dir.path() / sub);
  for (const auto& [path, bytes] : state.files) WriteBytes(dir.path() / path, bytes);
  const fs::path area = dir.path() / "MAIN";
  const auto before = Snapshot(area);
  TempDir scratch;
  const RunResult run =
      RunProgram(TELVO_BINARY, {"NOW", "123/045"}, HostEnvironment(dir.path()), scratch.path());
  Outcome outcome;
  std::vector<std::string>& problems = outcome.problems;
  if (run.status == 65) {
    outcome.refused = Snapshot(area) == before;
    if (!outcome.refused) problems.push_back("refused (65), but changed the base");
    problems.push_back("it said: " + run.err.substr(0, run.err.find('\n')));
    return outcome;
  }
  if (run.status != 0) {
    problems.push_back("the following run ended " + std::to_string(run.status) + ": " +
                       run.err.substr(0, run.err.find('\n')));
    return outcome;
  }
  const BaseReading base = ReadBase(area);
  problems =
      WholeMessageProblems(base, kHostLast + 1, [&](int number) { return reference.Text(number); });
  const std::string control = ReadBytes(area / "MESSAGE.CTL");
  if (control.compare(0, reference.hostControl.size(), reference.hostControl) != 0) {
    problems.push_back("a host record changed");
  }
  for (const auto& [number, text] : reference.hostTexts) {
    const auto now = base.texts.find(number);
    if (now == base.texts.end() || now->second != text) {
      problems.push_back("host message " + std::to_string(number) + " changed");
    }
  }
  const int last = base.numbers.empty() ? 0 : base.numbers.back();
  // The following run's own message is the last; every message reported before the cut is below it.
  const int reported = reference.first + state.printed - 1;
  if (state.printed > 0 && last <= reported) {
    problems.push_back("message " + std::to_string(reported) +
                       " was reported written before the cut, but the base ends at message " +
                       std::to_string(last) + " after the following run");
  }
  if (last > reference.first + reference.requests) {
    problems.push_back("the base ends at message " + std::to_string(last));
  }
  if (run.out.find("Writing Msg #" + std::to_string(last) + " ") == std::string::npos) {
    problems.push_back("the following run did not report message " + std::to_string(last));
  }
  const std::size_t hostRecords = reference.hostControl.size() / kRecord;
  for (std::size_t i = hostRecords; i < control.size() / kRecord; ++i) {
    const int number = kHostLast + 1 + static_cast<int>(i - hostRecords);
    if (!SameRecordButTheClock(control.substr(i * kRecord, kRecord), reference.record, number)) {
      problems.push_back("the record of message " + std::to_string(number) + " is not whole");
    }
  }
  const fs::path journal = area / "TELVO.JNL";
  if (fs::exists(journal) && fs::file_size(journal) != 0) {
    problems.push_back("a successful run left its journal unfinished");
  }
  return outcome;
}

class PowerCut : public ::testing::TestWithParam<Scenario> {};

TEST_P(PowerCut, EveryStateACutCanLeaveIsMendedOrRefusedUnchangedByTheNextRun) {
  if (test::TracingUnavailable()) GTEST_SKIP() << "needs strace and a build without sanitizers";
  const Scenario& scenario = GetParam();
  TempDir recorded;
  WriteHost(recorded, scenario);
  const fs::path root = fs::canonical(recorded.path());
  Reference reference;
  reference.requests = scenario.requests;
  reference.hostControl = ReadBytes(root / "MAIN" / "MESSAGE.CTL");
  reference.hostTexts = ReadBase(root / "MAIN").texts;
  TempDir scratch;
  if (scenario.deadRunRequests > 0) {
    const std::string killed = (root / scenario.deadRunFile).string();
    const std::string call = scenario.deadRunKill;
    std::vector<std::string> dead = {
        "-f",
        "-o",
        "/dev/null",
        "-P",
        killed,
        "-e",
        "trace=" + call,
        "-e",
        "inject=" + call + ":signal=SIGKILL:when=" + std::to_string(scenario.deadRunCall),
        TELVO_BINARY,
        "NOW"};
    for (int i = 0; i < scenario.deadRunRequests; ++i) dead.push_back("123/045");
    const RunResult deadRun = RunProgram(kStrace, dead, HostEnvironment(root), scratch.path());
    ASSERT_EQ(deadRun.status, 128 + SIGKILL) << deadRun.err;
  }
  const Tree host = ReadTree(root);  // what the recorded run begins with

  const std::string log = (scratch.path() / "trace.log").string();
  std::vector<std::string> args = {"-f",
                                   "-y",
                                   "-xx",
                                   "-s",
                                   "1000000",
                                   "-o",
                                   log,
                                   "-e",
                                   "trace=openat,write,pwrite64,ftruncate,fdatasync,fsync,"
                                   "rename,renameat,renameat2,unlink,unlinkat,lseek,close",
                                   TELVO_BINARY,
                                   "NOW"};
  for (int i = 0; i < scenario.requests; ++i) args.push_back("123/045");
  const RunResult run = RunProgram(kStrace, args, HostEnvironment(root), scratch.path());
  ASSERT_EQ(run.status, 0) << run.err;

  // The replay ends with the files the run left, and the lines it printed.
  TraceReplay replay(root, host.files, host.dirs, "Writing Msg #");
  replay.Replay(ParseTrace(ReadBytes(log)));
  ASSERT_EQ(LiveFiles(replay.cuts().back()), ReadTree(root).files);
  ASSERT_EQ(replay.printed(), run.out);
  ASSERT_EQ(replay.cuts().back().printed, scenario.requests);
  // Per request at least: the text written and synced, the record written and synced, its line.
  ASSERT_GT(replay.cuts().size(), static_cast<std::size_t>(scenario.requests) * 5);

  const std::size_t line = run.out.find("Writing Msg #");
  ASSERT_NE(line, std::string::npos);
  reference.first = std::stoi(run.out.substr(line + 13));
  const BaseReading written = ReadBase(root / "MAIN");
  ASSERT_TRUE(written.texts.count(reference.first) != 0);
  reference.body = written.texts.at(reference.first).substr(7);
  reference.record =
      ReadBytes(root / "MAIN" / "MESSAGE.CTL")
          .substr(reference.hostControl.size() +
                      static_cast<std::size_t>(reference.first - kHostLast - 1) * kRecord,
                  kRecord);
  ASSERT_EQ(WholeMessageProblems(written, kHostLast + 1,
                                 [&](int number) { return reference.Text(number); }),
            std::vector<std::string>{});
  ASSERT_EQ(written.numbers.back(), reference.first + scenario.requests - 1);

  for (CutModel model : {CutModel::kPrefix, CutModel::kSubset, CutModel::kLengthOnly}) {
    std::vector<PowerCutState> states = PowerCutStates(replay.cuts(), model);
    const std::size_t found = states.size();
    if (found > kMostFollowUps) {
      std::mt19937 random(20261227);
      std::shuffle(states.begin(), states.end(), random);
      states.resize(kMostFollowUps);
    }
    int damaged = 0;
    int refused = 0;
    std::string refusals;
    for (const PowerCutState& state : states) {
      const Outcome outcome = FollowUp(state, host, reference);
      if (outcome.refused) {
        if (++refused <= 3) refusals += "  " + state.how + "\n  " + outcome.problems.back() + "\n";
      } else if (!outcome.problems.empty()) {
        if (++damaged <= 20) {
          ADD_FAILURE() << ModelName(model) << ": " << state.how << ":\n"
                        << Joined(outcome.problems);
        }
      }
    }
    const std::string sampled =
        found > states.size() ? " (a sample of " + std::to_string(found) + ")" : "";
    // Every state a cut can leave is mended: none is refused for good.
    EXPECT_EQ(refused, 0) << ModelName(model) << ":\n" << refusals;
    std::printf("power cut (%s, %s): %zu states%s, %d damaged, %d refused\n%s", scenario.name,
                ModelName(model), states.size(), sampled.c_str(), damaged, refused,
                refusals.c_str());
  }
}

INSTANTIATE_TEST_SUITE_P(Hosts, PowerCut, ::testing::ValuesIn(kScenarios),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace telvo
