// The text-file line rules, on real files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/run_error.h"
#include "platform/text_file.h"
#include "support/temp_dir.h"

namespace telvo {
namespace {

// Writes byte strings to real files and checks how LineReader cuts them into lines and which
// errors its constructor raises. ReadAll drives the reader until ReadLine returns false, and with
// the default keep of npos no line is cut. The parameterised LineRules test compares that list
// with the expected one and holds CountLines to the same number. The remaining tests cover the
// column limit, missing paths and a directory given as the file.
std::vector<std::string> ReadAll(const std::string& path, std::size_t keep = std::string::npos) {
  LineReader reader(path);
  std::vector<std::string> lines;
  std::string line;
  while (reader.ReadLine(line, keep)) lines.push_back(line);
  return lines;
}

struct LineCase {
  const char* name;
  // Cases with NUL bytes pass an explicit length, since a plain literal would end at the first
  // NUL.
  std::string bytes;
  std::vector<std::string> lines;
};

// GoogleTest prints a parameter through this; the name alone keeps the 200,000-byte line out of
// the log.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class LineRules : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineRules, SplitsAsDosDid) {
  test::TempDir dir;
  auto file = dir.Write("f.txt", GetParam().bytes);
  EXPECT_EQ(ReadAll(file.string()), GetParam().lines);
  EXPECT_EQ(CountLines(file.string()), static_cast<long>(GetParam().lines.size()));
}

const std::string kLong(200000, 'x');

// CR followed by LF is one line end, even with a NUL between; otherwise each ends a line, so
// CrCrLf gives "a", "", "b". CrLfAcrossBuffer puts CR at offset 65535, the last byte of a 64 KiB
// buffer, and LF at 65536, so the pair must be recognised across a refill.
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

TEST(LineReader, KeepsOnlyTheAskedColumns) {
  test::TempDir dir;
  auto file = dir.Write("f.txt", std::string(1000, 'a') + "\r\nbcd\r\n");
  // The other 920 columns are skipped up to the line end, not returned as further lines.
  EXPECT_EQ(ReadAll(file.string(), 80), (std::vector<std::string>{std::string(80, 'a'), "bcd"}));
}

TEST(LineReader, MissingFileAndMissingDirectory) {
  test::TempDir dir;
  try {
    LineReader reader(dir.str() + "\\NOPE.TXT");
    FAIL();
  } catch (const RunError& e) {
    EXPECT_EQ(e.words, "File not found");
    EXPECT_EQ(e.status, kExitNoInput);
    EXPECT_EQ(e.path, dir.str() + "/NOPE.TXT");
  }
  try {
    LineReader reader(dir.str() + "\\NODIR\\NOPE.TXT");
    FAIL();
  } catch (const RunError& e) {
    EXPECT_EQ(e.words, "Path not found");
    EXPECT_EQ(e.status, kExitNoInput);
  }
}

TEST(LineReader, DirectoryIsNotAFile) {
  test::TempDir dir;
  std::filesystem::create_directory(dir.path() / "sub");
  // On Linux a directory can be opened for reading, so a successful open alone does not prove a
  // file.
  EXPECT_THROW(LineReader((dir.path() / "sub").string()), RunError);
}

}  // namespace
}  // namespace telvo
