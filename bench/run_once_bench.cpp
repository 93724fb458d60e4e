// What a run does once however many requests it makes, measured on the real program (each
// iteration one run of build-bench/telvo, or of the program TELVO_BENCH_BINARY names, so that two
// builds can be set side by side):
//   - a dry run with a text list of 1,000 lines, each naming a request text that exists, for 1
//     and for 25 targets (a list file of that many lines): the list is checked once a run, so 25
//     targets should take at most 1.3 times one target's run; beside them the same dry runs
//     without a text list, what the request writer's dry run costs a request;
//   - a run on a day that is not due, with a node list of 1,000,000 lines whose first line is the
//     own board (tests/requests/big_node_list.h): it reads the list only as far as that line, so
//     it should cost about what starting the program does (--version, beside it).
//
//   cmake --preset bench && cmake --build --preset bench && build-bench/bench/run_once_bench
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/time/local_time.h"
#include "requests/big_node_list.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr long kTextListLines = 1000;
constexpr long kNodeListLines = 1000000;

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// A copy of the sample host (examples/make_sample_host.py), made once for the whole benchmark
// run, with nodeListLines lines in its node list (0: the sample's own).
struct BenchHost {
  fs::path dir;
  explicit BenchHost(long nodeListLines) {
    std::string pattern = (fs::temp_directory_path() / "telvo-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    dir = pattern;
    fs::copy(fs::path(TELVO_SOURCE_DIR) / "examples" / "drive_c", dir, fs::copy_options::recursive);
    const std::string command = "/usr/bin/python3 '" TELVO_SOURCE_DIR
                                "/examples/make_sample_host.py' '" +
                                dir.string() + "'";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("make_sample_host.py failed");
    if (nodeListLines > 0) {
      // The own board 123/456 first, the target 123/045 last.
      telvo::test::WriteBigNodeList((dir / "GT" / "NODELIST.BBS").string(), nodeListLines);
      WriteFile(dir / "GT" / "schedule.bbs", "NET=123\r\nNODE=456\r\n");
    }
  }
  ~BenchHost() { fs::remove_all(dir); }
};

// The sample host with a text list of kTextListLines request texts and list files of 1 and 25
// targets.
BenchHost& TextListHost() {
  static BenchHost host = [] {
    BenchHost made(0);
    std::string list;
    for (long i = 1; i <= kTextListLines; ++i) {
      char text[24];
      std::snprintf(text, sizeof text, "T%ld.TXT", i);
      const std::string name = text;
      WriteFile(made.dir / "TELVO" / name, "Request text " + std::to_string(i) + "\r\n");
      list += "C:\\TELVO\\" + name + "\r\n";
    }
    WriteFile(made.dir / "TELVO" / "T1000.LST", list);
    WriteFile(made.dir / "TELVO" / "ONE.LST", "123/045\r\n");
    std::string targets;
    for (int i = 0; i < 25; ++i) targets += "123/045\r\n";
    WriteFile(made.dir / "TELVO" / "TWENTY5.LST", targets);
    return made;
  }();
  return host;
}

BenchHost& BigNodeListHost() {
  static BenchHost host(kNodeListLines);
  return host;
}

// One run of the program on host with args, its output thrown away; false when it did not end
// with 0.
bool RunProgram(const BenchHost& host, const std::vector<std::string>& args) {
  const char* chosen = std::getenv("TELVO_BENCH_BINARY");
  const std::string program = chosen != nullptr ? chosen : TELVO_BINARY;
  std::vector<std::string> argText = {program};
  argText.insert(argText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : argText) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<std::string> envText = {
      "PATH=/usr/bin:/bin", "LANG=C.UTF-8", "OMBPATH=" + (host.dir / "TELVO").string(),
      "GTPATH=" + (host.dir / "GT").string(), "TELVO_DRIVE_C=" + host.dir.string()};
  std::vector<char*> envp;
  for (std::string& entry : envText) envp.push_back(entry.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned =
      posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_TextListDryRun(benchmark::State& state) {
  const std::string list = state.range(0) == 1 ? "/N:ONE.LST" : "/N:TWENTY5.LST";
  for (auto _ : state) {
    if (!RunProgram(TextListHost(), {"--dry-run", "NOW", "/T:T1000.LST", list})) {
      state.SkipWithError("the dry run failed");
    }
  }
}

// The same dry runs without a text list (the requests carry telvo.msg): what the request writer's
// dry run costs a request, beside which the text list's pick is measured.
void BM_DryRunWithoutTextList(benchmark::State& state) {
  const std::string list = state.range(0) == 1 ? "/N:ONE.LST" : "/N:TWENTY5.LST";
  for (auto _ : state) {
    if (!RunProgram(TextListHost(), {"--dry-run", "NOW", list})) {
      state.SkipWithError("the dry run failed");
    }
  }
}

// A day word of this month that is not today.
std::string NotToday() {
  const telvo::LocalTime now = telvo::CurrentLocalTime();
  return std::to_string(now.day % 28 + 1);
}

void BM_DayNotDue(benchmark::State& state) {
  const std::string day = NotToday();
  for (auto _ : state) {
    if (!RunProgram(BigNodeListHost(), {day, "123/045"})) state.SkipWithError("the run failed");
  }
}

void BM_Version(benchmark::State& state) {
  for (auto _ : state) {
    if (!RunProgram(BigNodeListHost(), {"--version"})) state.SkipWithError("the run failed");
  }
}

BENCHMARK(BM_TextListDryRun)->Arg(1)->Arg(25)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DryRunWithoutTextList)->Arg(1)->Arg(25)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DayNotDue)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Version)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
