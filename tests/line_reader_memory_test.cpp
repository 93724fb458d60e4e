// The line reader streams: a gigabyte without a line end costs no more memory than its buffer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "platform/text_file.h"
#include "support/temp_dir.h"

namespace telvo {
namespace {

constexpr long long kGiB = 1LL << 30;

// Feeds one gigabyte of 'x' (and then "\r\nend") through a FIFO, so no disk space is used.
pid_t StartWriter(const std::string& fifo) {
  pid_t writer = fork();
  if (writer == 0) {
    int fd = open(fifo.c_str(), O_WRONLY);
    std::vector<char> chunk(1 << 20, 'x');
    for (long long sent = 0; sent < kGiB; sent += static_cast<long long>(chunk.size())) {
      if (write(fd, chunk.data(), chunk.size()) != static_cast<ssize_t>(chunk.size())) _exit(1);
    }
    if (write(fd, "\r\nend", 5) != 5) _exit(1);
    _exit(0);
  }
  return writer;
}

TEST(LineReaderMemory, AGigabyteWithoutALineEndKeepsOnlyTheAskedColumns) {
  test::TempDir dir;
  std::string fifo = dir.str() + "/big.txt";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  pid_t writer = StartWriter(fifo);

  pid_t reader = fork();
  if (reader == 0) {
    // What the process holds before reading (a sanitizer's runtime alone is tens of MiB).
    rusage start{};
    getrusage(RUSAGE_SELF, &start);
    LineReader lines(fifo);
    std::string line;
    bool ok = lines.ReadLine(line, 80) && line == std::string(80, 'x');
    ok = ok && lines.ReadLine(line, 80) && line == "end" && !lines.ReadLine(line, 80);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is in KiB; the reader needs its 64 KiB buffer, far below 32 MiB more in all.
    _exit(!ok ? 2 : usage.ru_maxrss - start.ru_maxrss < 32 * 1024 ? 0 : 3);
  }
  int status = 0;
  waitpid(reader, &status, 0);
  int writerStatus = 0;
  waitpid(writer, &writerStatus, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "2: wrong lines, 3: memory grew";
  EXPECT_TRUE(WIFEXITED(writerStatus) && WEXITSTATUS(writerStatus) == 0);
}

}  // namespace
}  // namespace telvo
