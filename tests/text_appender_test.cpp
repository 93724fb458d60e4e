// Appending DOS text: CR LF line ends, the Ctrl-Z rule, creation and roll-back.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "platform/run_error.h"
#include "platform/text_file.h"
#include "support/temp_dir.h"

namespace telvo {
namespace {

// Checks TextAppender against real files, comparing whole contents byte for byte. The
// parameterised cases fix where appended text starts when the old text holds a Ctrl-Z, and that
// RollBack restores the old bytes. The single tests cover how a path finds or creates its file,
// which RunError a bad path raises, and a roll-back after Close. Appended lines are flushed or
// closed before the file is read back.
struct AppendCase {
  const char* name;
  std::string before;
  std::string after;  // after appending the lines "x" and "yz"
};

// GoogleTest finds this by argument type and prints the case's name instead of its raw bytes.
void PrintTo(const AppendCase& c, std::ostream* os) { *os << c.name; }

class AppendRules : public ::testing::TestWithParam<AppendCase> {};

TEST_P(AppendRules, AppendsAndRollsBack) {
  test::TempDir dir;
  auto file = dir.Write("M.MES", GetParam().before);
  {
    // The inner scope destroys this appender before the file is rewritten and opened a second
    // time.
    TextAppender out(file.string());
    EXPECT_FALSE(out.created());
    out.WriteLine("x");
    out.WriteLine("yz");
    out.Flush();
  }
  EXPECT_EQ(test::ReadBytes(file), GetParam().after);

  test::WriteBytes(file, GetParam().before);
  TextAppender out(file.string());
  out.WriteLine("x");
  out.WriteLine("yz");
  out.Flush();
  // RollBack must also put back what opening or appending cut off: in CtrlZWithinLast128 that is
  // the Ctrl-Z and the 100 bytes after it.
  EXPECT_TRUE(out.RollBack());
  EXPECT_EQ(test::ReadBytes(file), GetParam().before);
}

const std::string k200(200, 'a');

// Text goes in at the first Ctrl-Z found in the last 128 bytes, and the rest is dropped. With 200
// + 1 + 100 = 301 bytes the search starts at offset 173 and meets the Ctrl-Z at 200; with 1 + 200
// = 201 it starts at 73, so the one at offset 0 stays as data.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppendRules,
    ::testing::Values(AppendCase{"Empty", "", "x\r\nyz\r\n"},
                      AppendCase{"PlainEnd", "abc\r\n", "abc\r\nx\r\nyz\r\n"},
                      AppendCase{"CtrlZAtEnd", "abc\r\n\x1A", "abc\r\nx\r\nyz\r\n"},
                      AppendCase{"CtrlZThenGarbage", "abc\x1A\x1A\x1Aqq", "abcx\r\nyz\r\n"},
                      AppendCase{"CtrlZBeyondLast128", "\x1A" + k200,
                                 "\x1A" + k200 + "x\r\nyz\r\n"},
                      AppendCase{"CtrlZWithinLast128", k200 + "\x1A" + std::string(100, 'b'),
                                 k200 + "x\r\nyz\r\n"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(TextAppender, CreatesMissingFileWithNameAsSpelledAndRemovesItOnRollBack) {
  test::TempDir dir;
  {
    TextAppender out(dir.str() + "\\New.Txt");
    EXPECT_TRUE(out.created());
    out.WriteLine("hello");
    out.Flush();
  }
  EXPECT_EQ(test::ReadBytes(dir.path() / "New.Txt"), "hello\r\n");

  TextAppender again(dir.str() + "\\Other.txt");
  again.WriteLine("x");
  again.Flush();
  // The appender made this file itself, so rolling back means removing it, not leaving it empty.
  EXPECT_TRUE(again.RollBack());
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "Other.txt"));
}

TEST(TextAppender, FindsExistingFileIgnoringCase) {
  test::TempDir dir;
  auto file = dir.Write("GTMSGS/00001.MES", "old\r\n");
  // Both the directory and the file name differ in case from those on disk, so each part of the
  // path has to be matched.
  TextAppender out(dir.str() + "\\gtmsgs\\00001.mes");
  out.WriteLine("new");
  out.Flush();
  EXPECT_EQ(test::ReadBytes(file), "old\r\nnew\r\n");
}

TEST(TextAppender, MissingDirectoryIsPathNotFound) {
  test::TempDir dir;
  try {
    TextAppender out(dir.str() + "\\GTMSGS\\00001.MES");
    // FAIL returns from the test and does not throw, so the handler sees only what the constructor
    // raised.
    FAIL();
  } catch (const RunError& e) {
    EXPECT_EQ(e.words, "Path not found");
  }
}

TEST(TextAppender, DirectoryInPlaceOfFileIsRefused) {
  test::TempDir dir;
  std::filesystem::create_directories(dir.path() / "00001.MES");
  try {
    TextAppender out(dir.str() + "\\00001.MES");
    FAIL();
  } catch (const RunError& e) {
    EXPECT_EQ(e.status, kExitCantCreat);
  }
}

TEST(TextAppender, RollsBackAfterSyncAndClose) {
  test::TempDir dir;
  auto file = dir.Write("M.MES", "abc\r\n\x1A");
  TextAppender out(file.string());
  out.WriteLine("x");
  out.Sync();
  out.Close();
  EXPECT_EQ(test::ReadBytes(file), "abc\r\nx\r\n");
  std::optional<RunError> failure;
  // The file is already synced and closed here, so the roll-back cannot depend on the appender's
  // open handle. The Ctrl-Z that the append replaced must come back too.
  EXPECT_TRUE(out.RollBack(failure));
  EXPECT_FALSE(failure.has_value());
  EXPECT_EQ(test::ReadBytes(file), "abc\r\n\x1A");
}

// A link to a file that is not there (a share that is not mounted) is an error, never created
// through and never tried again and again.
TEST(TextAppender, BrokenSymbolicLinkIsReportedNotFollowed) {
  test::TempDir dir;
  // The link's directory exists and only its target is absent, so opening through the link for
  // writing could create the file; the last check proves that it did not.
  std::filesystem::create_directory(dir.path() / "share");
  std::filesystem::create_symlink(dir.path() / "share" / "00005.MES", dir.path() / "00005.MES");
  try {
    TextAppender out((dir.path() / "00005.MES").string());
    FAIL() << "opened";
  } catch (const RunError& e) {
    EXPECT_EQ(e.words, "Broken symbolic link");
    EXPECT_EQ(e.status, kExitNoInput);
  }
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "share" / "00005.MES"));
}

}  // namespace
}  // namespace telvo
