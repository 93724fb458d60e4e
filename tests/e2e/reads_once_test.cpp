// What a run reads once, seen from outside under strace: the list file opened once, a dry run's
// text list checked once a run (each of its files opened once for the check, however many
// requests pick from it), and on a day that is not due the node list read no further than the
// own board's line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "e2e/e2e_host.h"
#include "e2e/traced.h"

namespace telvo::test {
namespace {

const std::string kMonday = "2026-12-07 10:00:00";

// The lines of an strace log (-o) that hold the quoted path.
long LinesNaming(const std::string& log, const std::string& path) {
  long count = 0;
  std::size_t at = 0;
  const std::string quoted = "\"" + path + "\"";
  while ((at = log.find(quoted, at)) != std::string::npos) {
    ++count;
    at += quoted.size();
  }
  return count;
}

// Runs build/telvo with args on host under strace with the options given; the log's text.
std::string TracedLog(const SampleHost& host, const std::vector<std::string>& options,
                      const std::vector<std::string>& args, RunResult& result) {
  const std::string log = (host.scratch.path() / "strace.log").string();
  std::vector<std::string> all = {"-f", "-o", log};
  all.insert(all.end(), options.begin(), options.end());
  all.push_back(TELVO_BINARY);
  all.insert(all.end(), args.begin(), args.end());
  result = RunProgram(kStrace, all, host.Environment(kMonday), host.scratch.path());
  return ReadBytes(log);
}

class ReadsOnce : public ::testing::Test {
 public:
  void SetUp() override {
    if (TracingUnavailable()) GTEST_SKIP() << "no strace, or a sanitizer build";
    ASSERT_FALSE(FaketimeLibrary().empty()) << "libfaketimeMT.so.1 not found";
  }
};

TEST_F(ReadsOnce, TheListFileIsOpenedOnce) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"NOW", "/N:BOARDS.LST"},
        std::vector<std::string>{"--dry-run", "NOW", "/T:TEXTS.LST", "/N:BOARDS.LST"}}) {
    SampleHost host;
    RunResult result;
    const std::string log = TracedLog(host, {"-e", "trace=open,openat"}, args, result);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("Msg #51"), std::string::npos) << result.out;  // all four requests
    EXPECT_EQ(LinesNaming(log, (host.own() / "BOARDS.LST").string()), 1) << args.back();
  }
}

// A list file that is a FIFO is read by the run alone, once: start-up only asks what it is.
TEST_F(ReadsOnce, AListFileThatIsAFifoIsOpenedOnceByTheRun) {
  SampleHost host;
  const fs::path fifo = host.own() / "PACED.LST";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // The writer waits for the run to open the FIFO for reading, for at most 20 seconds.
  std::thread writer([&] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int fd = -1;
    while (fd < 0 && std::chrono::steady_clock::now() < deadline) {
      fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);  // ENXIO while no one reads
      if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (fd < 0) return;
    const std::string lines = "123/045\r\n234/567\r\n";
    EXPECT_EQ(write(fd, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
    close(fd);
  });
  RunResult result;
  const std::string log =
      TracedLog(host, {"-e", "trace=open,openat"}, {"NOW", "/N:PACED.LST"}, result);
  writer.join();
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.out.find("Writing Msg #49"), std::string::npos) << result.out;
  EXPECT_EQ(LinesNaming(log, fifo.string()), 1);
}

// The files a text list names are opened once each for the dry run's check, and then only for
// the requests that picked them: the opens of n requests are 5 + n x (one request's picks).
TEST_F(ReadsOnce, ADryRunChecksItsTextListOnceARun) {
  const auto opensOfTexts = [](long targets) {
    SampleHost host;
    std::vector<std::string> texts, list;
    for (int i = 1; i <= 5; ++i) {
      host.Write("TELVO/T" + std::to_string(i) + ".TXT", "Text " + std::to_string(i) + "\r\n");
      texts.push_back("C:\\TELVO\\T" + std::to_string(i) + ".TXT");
    }
    host.Write("TELVO/FIVE.LST", CrLfLines(texts));
    for (long i = 0; i < targets; ++i) list.push_back("123/045");
    host.Write("TELVO/MANY.LST", CrLfLines(list));
    RunResult result;
    const std::string log = TracedLog(host, {"-e", "trace=open,openat"},
                                      {"--dry-run", "NOW", "/T:FIVE.LST", "/N:MANY.LST"}, result);
    EXPECT_EQ(result.status, 0) << result.err;
    long opens = 0;
    for (int i = 1; i <= 5; ++i) {
      opens += LinesNaming(log, (host.own() / ("T" + std::to_string(i) + ".TXT")).string());
    }
    return opens;
  };
  const long one = opensOfTexts(1);
  const long perRequest = one - 5;  // the check's five, then what one request opens of its pick
  ASSERT_GE(perRequest, 0);
  EXPECT_EQ(opensOfTexts(12), 5 + 12 * perRequest);
}

// A node list of 40,000 lines with the own board first: on a day that is not due the run reads
// only its first block; on the day, the whole list once.
TEST_F(ReadsOnce, ADayNotDueReadsTheNodeListOnlyToTheOwnBoard) {
  SampleHost host;
  const fs::path nodeList = host.gt() / "NODELIST.BBS";
  const std::string named = ReadBytes(nodeList);  // the sample's boards, 123/001 (own) first
  const std::string own = named.substr(0, named.find("\r\n") + 2);
  std::string filler;
  for (int i = 0; i < 40000; ++i) {
    filler += std::string("999/") + static_cast<char>('0' + i % 10) + "99 Far Away" +
              std::string(64, ' ') + "\r\n";  // 80 columns
  }
  host.Write("GT/NODELIST.BBS", own + filler + named);
  const auto reads = [&](const std::string& day) {
    RunResult result;
    const std::string log = TracedLog(host, {"-e", "trace=read", "-P", nodeList.string()},
                                      {day, "123/045", "234/567"}, result);
    EXPECT_EQ(result.status, 0) << result.err;
    long count = 0;
    for (std::size_t at = 0; (at = log.find(" read(", at)) != std::string::npos; ++at) ++count;
    return std::make_pair(count, result.out);
  };
  const auto [notDue, notDueOut] = reads("TUE");
  EXPECT_EQ(notDueOut, "Today is MONDAY, Nothing done\n");
  EXPECT_LE(notDue, 2);
  const auto [due, dueOut] = reads("MON");
  EXPECT_NE(dueOut.find("Writing Msg #49"), std::string::npos) << dueOut;
  EXPECT_GE(due, 10);
}

}  // namespace
}  // namespace telvo::test
