// The time of one SendRequest on the sample host with a node list of 1,000,000 lines, beside
// `wc -l` reading the same file. The list is examples/make_sample_host.py's: made-up boards first,
// the sample's own board (123/001, the first match of the own address) and its targets in the
// last 15 lines, so the own board's look-up reads nearly all of it and the receiver's all of it,
// as in a real run whose board and targets lie late in the list.
//
//   cmake --preset bench && cmake --build --preset bench && build-bench/bench/node_list_bench
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "requests/run_context.h"
#include "requests/send_request.h"

namespace {

constexpr long kLines = 1000000;
constexpr const char* kTarget = "123/045";  // 13 lines from the end, after the own board

// A copy of the sample host with the big node list, made once for the whole benchmark run.
struct BenchHost {
  std::filesystem::path dir;
  BenchHost() {
    std::string pattern = (std::filesystem::temp_directory_path() / "telvo-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    dir = pattern;
    std::filesystem::copy(std::filesystem::path(TELVO_SOURCE_DIR) / "examples" / "drive_c", dir,
                          std::filesystem::copy_options::recursive);
    const std::string command = "/usr/bin/python3 '" TELVO_SOURCE_DIR
                                "/examples/make_sample_host.py' '" +
                                dir.string() + "' 47 " + std::to_string(kLines);
    if (std::system(command.c_str()) != 0) throw std::runtime_error("make_sample_host.py failed");
    // GTMDIR.BBS names the message area C:\GT\MAIN.
    setenv("TELVO_DRIVE_C", dir.c_str(), 1);
  }
  ~BenchHost() { std::filesystem::remove_all(dir); }
  std::filesystem::path NodeList() const { return dir / "GT" / "NODELIST.BBS"; }
};

BenchHost& Host() {
  static BenchHost host;
  return host;
}

void BM_SendRequest(benchmark::State& state) {
  telvo::RunContext run;
  telvo::RequestWriter writer;
  run.hostDir = (Host().dir / "GT").string();
  run.ownDir = (Host().dir / "TELVO").string();
  run.versionText = "1.05\xE1";
  for (auto _ : state) {
    telvo::SendRequest(writer, run, telvo::ParseTargetAddress(kTarget), "");
    telvo::FinishRun(writer, run);
    if (writer.messageNumber >= 32000) state.SkipWithError("message base full");
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(std::filesystem::file_size(Host().NodeList())));
}

void BM_WcL(benchmark::State& state) {
  const std::string command = "wc -l '" + Host().NodeList().string() + "' >/dev/null";
  for (auto _ : state) {
    if (system(command.c_str()) != 0) state.SkipWithError("wc failed");
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(std::filesystem::file_size(Host().NodeList())));
}

BENCHMARK(BM_SendRequest)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WcL)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
