// A message file before a message goes in: where the text starts (the Ctrl-Z rule), what it
// replaces, and names that are no message file to write into.
#include "requests/message_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/files/dos_path.h"
#include "support/raised_by.h"
#include "support/temp_dir.h"

namespace telvo {
namespace {

using test::RaisedBy;

// The message file at path, opened as a request opens it: resolved, then opened or refused.
UpdateFile Open(const std::string& path, const std::string& fileName) {
  struct stat named {};
  const std::string resolved = ResolveDosPath(path, named);
  return OpenMessageFile(resolved, named, fileName);
}

struct AppendCase {
  const char* name;
  std::string before;
  off_t at;                  // where the text begins
  std::string lineEndFirst;  // what goes in before it
};

void PrintTo(const AppendCase& c, std::ostream* os) { *os << c.name; }

class AppendRules : public ::testing::TestWithParam<AppendCase> {};

TEST_P(AppendRules, FindTheAppendPointAndWhatItReplaces) {
  const AppendCase& c = GetParam();
  test::TempDir dir;
  const std::string path = dir.Write("00005.MES", c.before).string();
  UpdateFile file = Open(path, "00005.MES");
  const AppendPoint point = FindAppendPoint(file, 7, "00005.MES");
  EXPECT_TRUE(point.exists);
  EXPECT_EQ(point.length, static_cast<off_t>(c.before.size()));
  EXPECT_EQ(point.at, c.at);
  EXPECT_EQ(point.overwritten, c.before.substr(static_cast<std::size_t>(c.at)));
  EXPECT_EQ(point.lineEndFirst, c.lineEndFirst);
}

const std::string k200(200, 'a');

INSTANTIATE_TEST_SUITE_P(
    Cases, AppendRules,
    ::testing::Values(AppendCase{"Empty", "", 0, ""}, AppendCase{"PlainEnd", "abc\r\n", 5, ""},
                      AppendCase{"CtrlZAtEnd", "abc\r\n\x1A", 5, ""},
                      AppendCase{"CtrlZThenGarbage", "abc\r\n\x1A\x1A\x1Aqq", 5, ""},
                      AppendCase{"CtrlZAfterAnUnendedLine", "abc\x1A", 3, "\r\n"},
                      AppendCase{"CtrlZWithinLast128", k200 + "\r\n\x1A" + std::string(100, 'b'),
                                 202, ""},
                      // The host drops NULs: the line end that counts is the last one it reads.
                      AppendCase{"NulsAfterALineEnd", std::string("old\r\n\0\0", 7), 7, ""},
                      AppendCase{"NulsInsideTheLineEnd", std::string("old\r\0\n", 6), 6, ""},
                      AppendCase{"NulsAfterAnUnendedLine", std::string("old\0\0", 5), 5, "\r\n"},
                      AppendCase{"NulsAfterALoneCr", std::string("old\r\0\0\x1A", 7), 6, "\n"},
                      AppendCase{"NulsOnly", std::string(300, '\0'), 300, ""},
                      AppendCase{"NulsBeyondLast128AfterALineEnd",
                                 "old\r\n" + std::string(200, '\0') + "\x1A", 205, ""}),
    [](const auto& p) { return std::string(p.param.name); });

struct RefusedCase {
  const char* name;
  std::string before;
  int slot;           // of the message to be written
  std::string words;  // what the refusal says of the file
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedFiles : public ::testing::TestWithParam<RefusedCase> {};

// A file the text would land in where the host never reads it, or where it would destroy a
// message, is refused before anything is written.
TEST_P(RefusedFiles, AreRefusedBeforeAnythingIsWritten) {
  const RefusedCase& c = GetParam();
  test::TempDir dir;
  const std::string path = dir.Write("00005.MES", c.before).string();
  UpdateFile file = Open(path, "00005.MES");
  const RunError error = RaisedBy([&] { FindAppendPoint(file, c.slot, "00005.MES"); });
  EXPECT_EQ(error.status, kExitDataErr);
  EXPECT_EQ(error.words, "Message base refused: 00005.MES " + c.words +
                             " (telvo --check reports the whole base)");
}

const std::string kHost48 = "\x18SOM6\r\nhost 47\r\n\x1A\r\n\x18SOM7\r\nhost 48\r\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedFiles,
    ::testing::Values(
        RefusedCase{"CtrlZBeyondLast128", "\x1A" + k200 + "\r\n", 7,
                    "holds a Ctrl-Z at offset 0, more than 128 bytes before its end: the host "
                    "stops reading there, so a message after it would never be read"},
        RefusedCase{"CtrlZInMidFileAndAnotherAtTheEnd", "\x18SOM0\r\nx\x1A" + k200 + "\r\n\x1A", 7,
                    "holds a Ctrl-Z at offset 8, more than 128 bytes before its end: the host "
                    "stops reading there, so a message after it would never be read"},
        RefusedCase{"AStartLineInTheTailTheTextOverwrites", kHost48, 8,
                    "holds a start-of-message line of slot 7 at offset 19, after the Ctrl-Z at "
                    "offset 16 that a new text would overwrite"},
        RefusedCase{
            "TheSlotTaken", "\x18SOM6\r\nx\r\n\x18SOM7\r\ny\r\n", 7,
            "already holds a start-of-message line of slot 7 or a later one, at offset 10"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(MessageFile, AMissingOneIsCreatedLater) {
  test::TempDir dir;
  UpdateFile file = Open((dir.path() / "00005.MES").string(), "00005.MES");
  EXPECT_FALSE(file.isOpen());
  const AppendPoint point = FindAppendPoint(file, 0, "00005.MES");
  EXPECT_FALSE(point.exists);
  EXPECT_EQ(point.at, 0);
  EXPECT_EQ(point.lineEndFirst, "");
}

// A link to a file that is not there (a share that is not mounted) is an error, never created
// through.
TEST(MessageFile, ABrokenSymbolicLinkIsReportedNotFollowed) {
  test::TempDir dir;
  std::filesystem::create_directory(dir.path() / "share");
  std::filesystem::create_symlink(dir.path() / "share" / "00005.MES", dir.path() / "00005.MES");
  const RunError e =
      RaisedBy([&] { static_cast<void>(Open((dir.path() / "00005.MES").string(), "00005.MES")); });
  EXPECT_EQ(e.words, "Broken symbolic link");
  EXPECT_EQ(e.status, kExitNoInput);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "share" / "00005.MES"));
}

TEST(MessageFile, NamesThatAreNoRegularFileAreRefusedUnopened) {
  test::TempDir dir;
  std::filesystem::create_directories(dir.path() / "00004.MES");
  ASSERT_EQ(mkfifo((dir.path() / "00005.MES").c_str(), 0600), 0);
  for (const char* name : {"00004.MES", "00005.MES"}) {
    const RunError e =
        RaisedBy([&] { static_cast<void>(Open((dir.path() / name).string(), name)); });
    EXPECT_EQ(e.words, std::string("Message base refused: ") + name +
                           " is not a regular file (telvo --check reports the whole base)");
    EXPECT_EQ(e.status, kExitDataErr);
  }
}

}  // namespace
}  // namespace telvo
