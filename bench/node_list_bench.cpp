// The time of one SendRequest on a node list of 1,000,000 lines (the receiver's line last, so
// the whole list is read), beside `wc -l` reading the same file.
//
//   cmake --preset bench && cmake --build --preset bench && build-bench/bench/node_list_bench
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/local_time.h"
#include "requests/big_node_list.h"
#include "requests/send_request.h"
#include "run/run_context.h"

namespace {

constexpr long kLines = 1000000;

// A host directory with the big node list, made once for the whole benchmark run.
struct BenchHost {
  std::filesystem::path dir;
  BenchHost() {
    std::string pattern = (std::filesystem::temp_directory_path() / "telvo-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    dir = pattern;
    std::filesystem::create_directories(dir / "MAIN" / "GTMSGS");
    Write("GTMDIR.BBS", "01~" + (dir / "MAIN").string() + ", Main area\r\n");
    Write("SCHEDULE.BBS", "NET=123\r\nNODE=456\r\n");
    Write("sysop.bbs", "SYSOPNAME=Jane Doe\r\n");
    Write("MAIN/MESSAGE.CTL", std::string(128, '\0'));
    telvo::test::WriteBigNodeList((dir / "NODELIST.BBS").string(), kLines);
  }
  ~BenchHost() { std::filesystem::remove_all(dir); }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir / name, std::ios::binary) << bytes;
  }
};

BenchHost& Host() {
  static BenchHost host;
  return host;
}

void BM_SendRequest(benchmark::State& state) {
  telvo::RunContext run;
  run.hostDir = Host().dir.string();
  run.ownDir = run.hostDir;
  run.versionText = "1.05\xE1";
  for (auto _ : state) {
    telvo::SendRequest(run, run.messageDir, "123/045", "");
    if (run.messageNumber >= 32000) state.SkipWithError("message base full");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(
                                                   Host().dir / "NODELIST.BBS")));
}

void BM_WcL(benchmark::State& state) {
  const std::string command = "wc -l " + (Host().dir / "NODELIST.BBS").string() + " >/dev/null";
  for (auto _ : state) {
    if (system(command.c_str()) != 0) state.SkipWithError("wc failed");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(
                                                   Host().dir / "NODELIST.BBS")));
}

BENCHMARK(BM_SendRequest)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WcL)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
