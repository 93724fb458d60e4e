// Text files on real files: the line reader's DOS line rules, appending DOS text (CR LF line ends,
// the Ctrl-Z rule, creation and roll-back), and the reader's streaming: a gigabyte without a line
// end costs no more memory than its buffer.
#include "platform/files/text_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/process/run_error.h"
#include "support/raised_by.h"
#include "support/temp_dir.h"

namespace telvo {
namespace {

using test::RaisedBy;

std::vector<std::string> ReadAll(const std::string& path, std::size_t keep = std::string::npos) {
  LineReader reader(path);
  std::vector<std::string> lines;
  std::string line;
  while (reader.ReadLine(line, keep)) lines.push_back(line);
  return lines;
}

// The number of lines the reader gives, keeping none of them; sizeLimit as for LineReader.
long CountLines(const std::string& path, off_t sizeLimit = kNoSizeLimit) {
  LineReader reader(path, sizeLimit);
  std::string line;
  long count = 0;
  while (reader.ReadLine(line, 0)) ++count;
  return count;
}

struct LineCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class LineRules : public ::testing::TestWithParam<LineCase> {};

// The lines as pieces of at most room bytes, joined again.
std::vector<std::string> ReadAllInPieces(const std::string& path, std::size_t room) {
  LineReader reader(path);
  std::vector<std::string> lines;
  std::string piece;
  bool lineEnded = true;
  while (reader.ReadLinePart(piece, room, lineEnded)) {
    if (piece.size() > room) ADD_FAILURE() << "a piece of " << piece.size() << " bytes";
    std::string line = piece;
    while (!lineEnded) {
      reader.ReadLinePart(piece, room, lineEnded);
      line += piece;
    }
    lines.push_back(line);
  }
  return lines;
}

TEST_P(LineRules, SplitsAsDosDid) {
  test::TempDir dir;
  auto file = dir.Write("f.txt", GetParam().bytes);
  EXPECT_EQ(ReadAll(file.string()), GetParam().lines);
  EXPECT_EQ(CountLines(file.string()), static_cast<long>(GetParam().lines.size()));
  for (std::size_t room : {std::size_t{1}, std::size_t{3}, std::size_t{65536}}) {
    EXPECT_EQ(ReadAllInPieces(file.string(), room), GetParam().lines) << "pieces of " << room;
  }
  // Tiny buffers put every CR, LF, NUL and Ctrl-Z at a refill somewhere.
  for (std::size_t size : {std::size_t{1}, std::size_t{2}, std::size_t{5}}) {
    lineReaderSettings.bufferSize = size;
    EXPECT_EQ(ReadAll(file.string()), GetParam().lines) << "buffer of " << size;
    EXPECT_EQ(ReadAllInPieces(file.string(), 3), GetParam().lines) << "buffer of " << size;
  }
}

const std::string kLong(200000, 'x');

INSTANTIATE_TEST_SUITE_P(
    Cases, LineRules,
    ::testing::Values(
        LineCase{"CrLf", "one\r\ntwo\r\n", {"one", "two"}},
        LineCase{"LoneCr", "one\rtwo\r", {"one", "two"}},
        LineCase{"LoneLf", "one\ntwo\n", {"one", "two"}},
        LineCase{"Mixed", "a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        LineCase{"CrCrLf", "a\r\r\nb", {"a", "", "b"}}, LineCase{"LfCr", "a\n\rb", {"a", "", "b"}},
        LineCase{"NulDropped", std::string("a\0b\r\n\0\r\n", 8), {"ab", ""}},
        LineCase{"NulAfterLastLineEndMakesNoLine", std::string("abc\r\n\0", 6), {"abc"}},
        LineCase{"NulOnly", std::string("\0\0", 2), {}},
        LineCase{"NulsBeforeCtrlZ", std::string("abc\r\n\0\0\x1A", 8), {"abc"}},
        LineCase{"NulBetweenCrAndLf", std::string("a\r\0\nb", 5), {"a", "b"}},
        LineCase{"CtrlZInMiddle", "one\r\ntw\x1Ao\r\nthree\r\n", {"one", "tw"}},
        LineCase{"CtrlZAtEnd", "one\r\ntwo\r\n\x1A", {"one", "two"}},
        LineCase{"CtrlZAfterText", "one\r\ntwo\x1A", {"one", "two"}},
        LineCase{"CtrlZOnly", "\x1A", {}}, LineCase{"NoFinalLineEnd", "one\r\ntwo", {"one", "two"}},
        LineCase{"Empty", "", {}}, LineCase{"OnlyLineEnds", "\r\n\r\n\n\r", {"", "", "", ""}},
        LineCase{"SingleLineEnd", "\r\n", {""}},
        LineCase{"VeryLongLine", kLong + "\r\nshort", {kLong, "short"}},
        LineCase{
            "CrLfAcrossBuffer", std::string(65535, 'y') + "\r\nz", {std::string(65535, 'y'), "z"}},
        LineCase{"TabsAndHighBytes", "\t\xC9\xCD\r\n", {"\t\xC9\xCD"}}),
    [](const auto& p) { return std::string(p.param.name); });

// Line ends are looked for many bytes at a time: each stop, and each byte close to one in value,
// at every place of a 16-byte block and on either side of one, read whole and looked at in place.
TEST(LineReader, EveryStopAndNoOtherByteEndsALineWhereverItFalls) {
  struct ByteCase {
    char byte;
    const char* ending;  // "line": a line ends there; "dropped"; "file": the text ends; "kept"
  };
  const ByteCase cases[] = {{'\r', "line"},   {'\n', "line"},   {'\x1A', "file"}, {'\0', "dropped"},
                            {'\x01', "kept"}, {'\t', "kept"},   {'\x0B', "kept"}, {'\x0C', "kept"},
                            {'\x0E', "kept"}, {'\x19', "kept"}, {'\x1B', "kept"}, {' ', "kept"},
                            {'\x8A', "kept"}, {'\x8D', "kept"}, {'\x9A', "kept"}, {'\xFF', "kept"}};
  test::TempDir dir;
  for (const ByteCase& c : cases) {
    for (std::size_t place = 0; place < 40; ++place) {
      const std::string before(place, 'a');
      const std::string after(37, 'b');
      const std::string bytes = before + c.byte + after + "\r\nlast\r\n";
      std::vector<std::string> lines;
      const std::string ending = c.ending;
      if (ending == "line") lines = {before, after, "last"};
      if (ending == "file" && place > 0) lines = {before};  // a Ctrl-Z alone makes no line
      if (ending == "dropped") lines = {before + after, "last"};
      if (ending == "kept") lines = {before + c.byte + after, "last"};
      const std::string name = "byte " + std::to_string(static_cast<unsigned char>(c.byte)) +
                               " after " + std::to_string(place);
      auto file = dir.Write("f.txt", bytes);
      EXPECT_EQ(ReadAll(file.string()), lines) << name;
      LineReader reader(file.string());
      std::vector<std::string> heads;
      std::string_view head;
      while (reader.ReadLineHead(head, 80)) heads.emplace_back(head);
      EXPECT_EQ(heads, lines) << name << ", looked at in place";
    }
  }
}

TEST(LineReader, LineStartsAreByteOffsets) {
  test::TempDir dir;
  auto file =
      dir.Write("f.txt", std::string("one\r\n\r\ntwo\nthree\rfour\r\n") + kLong + "\r\nend");
  LineReader reader(file.string());
  std::string line;
  std::vector<long> starts;
  while (reader.ReadLine(line, 10)) starts.push_back(static_cast<long>(reader.lineStart()));
  const long afterLong = 23 + static_cast<long>(kLong.size()) + 2;
  EXPECT_EQ(starts, (std::vector<long>{0, 5, 7, 11, 17, 23, afterLong}));
}

TEST(LineReader, WholeLinesUpToTheLimitAndLineTooLongBeyond) {
  test::TempDir dir;
  auto fits = dir.Write("fits.txt", std::string(kLineLimit, 'a') + "\r\nb\r\n");
  LineReader reader(fits.string());
  std::string line;
  ASSERT_TRUE(reader.ReadWholeLine(line));
  EXPECT_EQ(line.size(), kLineLimit);
  ASSERT_TRUE(reader.ReadWholeLine(line));
  EXPECT_EQ(line, "b");

  auto longer = dir.Write("long.txt", "ok\r\n" + std::string(kLineLimit + 1, 'a') + "\r\n");
  LineReader tooLong(longer.string());
  ASSERT_TRUE(tooLong.ReadWholeLine(line));
  const RunError e =
      RaisedBy([&] { tooLong.ReadWholeLine(line); }, "a line over the limit was taken");
  EXPECT_EQ(e.words, "Line too long (over 65536 bytes)");
  EXPECT_EQ(e.path, longer.string());
  EXPECT_EQ(e.status, kExitDataErr);
}

TEST(LineReader, InputPastItsSizeLimitIsRefused) {
  test::TempDir dir;
  auto file = dir.Write("big.txt", std::string(300000, 'x'));
  const RunError tooLarge = RaisedBy([&] { CountLines(file.string(), 100000); }, "no limit");
  EXPECT_EQ(tooLarge.words, "Input too large (over 100000 bytes)");
  EXPECT_EQ(tooLarge.status, kExitDataErr);
  EXPECT_EQ(CountLines(file.string(), 300000), 1);  // the limit itself is allowed
  // An input that never ends: NUL bytes make no line, so only the limit ends it.
  const RunError endless =
      RaisedBy([&] { CountLines("/dev/zero", 1024 * 1024); }, "/dev/zero ended");
  EXPECT_EQ(endless.words, "Input too large (over 1 MiB)");
}

TEST(LineReader, KeepsOnlyTheAskedColumns) {
  test::TempDir dir;
  auto file = dir.Write("f.txt", std::string(1000, 'a') + "\r\nbcd\r\n");
  EXPECT_EQ(ReadAll(file.string(), 80), (std::vector<std::string>{std::string(80, 'a'), "bcd"}));
}

TEST(LineReader, MissingFileAndMissingDirectory) {
  test::TempDir dir;
  const RunError noFile = RaisedBy([&] { LineReader reader(dir.str() + "\\NOPE.TXT"); });
  EXPECT_EQ(noFile.words, "File not found");
  EXPECT_EQ(noFile.status, kExitNoInput);
  EXPECT_EQ(noFile.path, dir.str() + "/NOPE.TXT");
  const RunError noDir = RaisedBy([&] { LineReader reader(dir.str() + "\\NODIR\\NOPE.TXT"); });
  EXPECT_EQ(noDir.words, "Path not found");
  EXPECT_EQ(noDir.status, kExitNoInput);
}

TEST(LineReader, DirectoryIsNotAFile) {
  test::TempDir dir;
  std::filesystem::create_directory(dir.path() / "sub");
  EXPECT_THROW(LineReader((dir.path() / "sub").string()), RunError);
}

// Names that are there but cannot be read say so, instead of "File not found".
TEST(LineReader, NamesThatCannotBeReadSayWhy) {
  test::TempDir dir;
  std::filesystem::create_directory(dir.path() / "sub");
  std::filesystem::create_symlink(dir.path() / "unmounted" / "NODELIST.BBS",
                                  dir.path() / "dangling");
  std::filesystem::create_directory(dir.path() / "unmounted");
  struct Case {
    std::string name;
    std::string words;
  };
  for (const Case& c :
       {Case{"sub", "File access denied"}, Case{"dangling", "Broken symbolic link"}}) {
    const RunError e = RaisedBy([&] { LineReader reader((dir.path() / c.name).string()); }, c.name);
    EXPECT_EQ(e.words, c.words) << c.name;
    EXPECT_EQ(e.status, kExitNoInput) << c.name;
  }
}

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
