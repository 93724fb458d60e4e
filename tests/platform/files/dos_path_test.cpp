// DOS paths: backslashes, drive letters and case-insensitive resolution, and what resolution
// keeps of the directories it listed: never an answer the directories no longer give.
#include "platform/files/dos_path.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "platform/process/run_error.h"
#include "support/raised_by.h"
#include "support/temp_dir.h"

namespace telvo {
namespace {

using test::RaisedBy;

// Resolves DOS-style paths against a small real directory tree and compares the host paths that
// come back. SetUp builds the tree before each test with names that differ only in case, so the
// file system must be case-sensitive. TearDown unsets the drive variable because the environment
// belongs to the whole process and a mapping would reach later tests.
class DosPath : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Write("GT/Main/NODELIST.BBS", "");
    // Begins with the sought name, so a match must cover the whole part.
    dir.Write("GT/Main/nodelist.bbs.bak", "");
    dir.Write("GT/b/x", "");
    dir.Write("GT/B/x", "");
  }
  void TearDown() override { unsetenv("TELVO_DRIVE_C"); }
  test::TempDir dir;
};

TEST_F(DosPath, TakesExistingPartsAsSpelled) {
  EXPECT_EQ(ResolveDosPath(dir.str() + "\\GT\\Main\\NODELIST.BBS"),
            dir.str() + "/GT/Main/NODELIST.BBS");
}

TEST_F(DosPath, MatchesOtherCase) {
  EXPECT_EQ(ResolveDosPath(dir.str() + "\\gt\\MAIN\\nodelist.bbs"),
            dir.str() + "/GT/Main/NODELIST.BBS");
}

TEST_F(DosPath, SeveralMatchesTakeTheFirstInByteOrder) {
  // 'A' (0x41) sorts before 'a' (0x61), so Ab wins although aB is created first.
  dir.Write("GT/aB/x", "");
  dir.Write("GT/Ab/x", "");
  EXPECT_EQ(ResolveDosPath(dir.str() + "\\GT\\ab\\X"), dir.str() + "/GT/Ab/x");
  // A part that exists as spelled is taken as spelled.
  EXPECT_EQ(ResolveDosPath(dir.str() + "\\GT\\b\\x"), dir.str() + "/GT/b/x");
  EXPECT_EQ(ResolveDosPath(dir.str() + "\\GT\\B\\x"), dir.str() + "/GT/B/x");
}

TEST_F(DosPath, MissingPartsStayAsSpelled) {
  // The existing gt still becomes GT; only the parts from New on keep their spelling.
  EXPECT_EQ(ResolveDosPath(dir.str() + "\\gt\\New\\File.Txt"), dir.str() + "/GT/New/File.Txt");
}

TEST_F(DosPath, DriveLetterMapsThroughItsVariable) {
  setenv("TELVO_DRIVE_C", (dir.str() + "/GT").c_str(), 1);
  EXPECT_EQ(ResolveDosPath("c:\\MAIN\\nodelist.BBS"), dir.str() + "/GT/Main/NODELIST.BBS");
  // Without a backslash after the colon the path still starts at the mapped directory.
  EXPECT_EQ(ResolveDosPath("C:MAIN"), dir.str() + "/GT/Main");
}

TEST_F(DosPath, UnmappedDriveIsPathNotFoundNamingTheVariable) {
  const RunError e = RaisedBy([&] { ResolveDosPath("D:\\GT\\NODELIST.BBS"); });
  EXPECT_EQ(e.words, "Path not found");
  EXPECT_NE(e.path.find("TELVO_DRIVE_D"), std::string::npos);
  EXPECT_EQ(e.status, kExitNoInput);
}

namespace fs = std::filesystem;

// Waits until resolution keeps the listings of root and every directory below it: until their
// last changes lie far enough back.
void WaitUntilListingsAreKept(const fs::path& root) {
  std::vector<fs::path> directories = {root};
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_directory() && !entry.is_symlink()) directories.push_back(entry.path());
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (const fs::path& directory : directories) {
    struct stat info {};
    while (stat(directory.c_str(), &info) == 0 && !DirectoryListingKept(info)) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << directory;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
}

// A path resolved, a change made, the path resolved again: the second answer is that of the
// directories after the change, although the first was kept. Between the two, resolving again
// with nothing changed reads no directory.
TEST(DosPathListing, KeptListingsNeverHideAChange) {
  struct Case {
    const char* name;
    std::string dosPath;
    std::string before;  // the first answer, below the temporary directory
    std::function<void(const test::TempDir&)> change;
    std::string after;
    bool names = true;  // the answer after the change names something
  };
  const Case cases[] = {
      {"a missing name created in another case", "\\GT\\Main\\new.txt", "/GT/Main/new.txt",
       [](const test::TempDir& dir) { dir.Write("GT/Main/NEW.TXT", ""); }, "/GT/Main/NEW.TXT"},
      {"a missing name created as spelled", "\\GT\\Main\\new.txt", "/GT/Main/new.txt",
       [](const test::TempDir& dir) { dir.Write("GT/Main/new.txt", ""); }, "/GT/Main/new.txt"},
      {"a name matched in another case created as spelled", "\\GT\\Main\\nodelist.BBS",
       "/GT/Main/NODELIST.BBS",
       [](const test::TempDir& dir) { dir.Write("GT/Main/nodelist.BBS", ""); },
       "/GT/Main/nodelist.BBS"},
      {"a matched name removed", "\\gt\\main\\nodelist.bbs", "/GT/Main/NODELIST.BBS",
       [](const test::TempDir& dir) { fs::remove(dir.str() + "/GT/Main/NODELIST.BBS"); },
       "/GT/Main/nodelist.bbs", false},
      {"a matched name renamed", "\\gt\\main\\nodelist.bbs", "/GT/Main/NODELIST.BBS",
       [](const test::TempDir& dir) {
         fs::rename(dir.str() + "/GT/Main/NODELIST.BBS", dir.str() + "/GT/Main/NodeList.Bbs");
       },
       "/GT/Main/NodeList.Bbs"},
      {"a name later in byte order created", "\\GT\\Main\\SYSOP.BBS", "/GT/Main/Sysop.bbs",
       [](const test::TempDir& dir) { dir.Write("GT/Main/sysop.BBS", ""); }, "/GT/Main/Sysop.bbs"},
      {"a name earlier in byte order created", "\\GT\\Main\\SYSOP.BBS", "/GT/Main/Sysop.bbs",
       [](const test::TempDir& dir) { dir.Write("GT/Main/SYSOP.bbs", ""); }, "/GT/Main/SYSOP.bbs"},
      {"a name earlier in byte order made by a rename", "\\GT\\Main\\SYSOP.BBS",
       "/GT/Main/Sysop.bbs",
       [](const test::TempDir& dir) {
         fs::rename(dir.str() + "/GT/Main/nodelist.bbs.bak", dir.str() + "/GT/Main/SYSOP.bBS");
       },
       "/GT/Main/SYSOP.bBS"},
      {"a directory's case changed", "\\gt\\main\\new.txt", "/GT/Main/new.txt",
       [](const test::TempDir& dir) {
         fs::rename(dir.str() + "/GT/Main", dir.str() + "/GT/main.old");
         dir.Write("GT/MAIN/New.txt", "");
       },
       "/GT/MAIN/New.txt"},
      {"a directory replaced by another", "\\GT\\Main\\new.txt", "/GT/Main/new.txt",
       [](const test::TempDir& dir) {
         dir.Write("GT/Other/NEW.txt", "");
         fs::rename(dir.str() + "/GT/Main", dir.str() + "/GT/Old");
         fs::rename(dir.str() + "/GT/Other", dir.str() + "/GT/Main");
       },
       "/GT/Main/NEW.txt"},
      {"a missing directory made", "\\GT\\Spool\\out.pkt", "/GT/Spool/out.pkt",
       [](const test::TempDir& dir) { dir.Write("GT/SPOOL/OUT.PKT", ""); }, "/GT/SPOOL/OUT.PKT"},
      {"a link to nothing given its target", "\\GT\\Main\\link", "/GT/Main/link",
       [](const test::TempDir& dir) { dir.Write("GT/Main/target", ""); }, "/GT/Main/link"},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    dir.Write("GT/Main/NODELIST.BBS", "");
    dir.Write("GT/Main/nodelist.bbs.bak", "");
    dir.Write("GT/Main/Sysop.bbs", "");
    fs::create_symlink("target", dir.path() / "GT/Main/link");
    const std::string base = dir.str();
    WaitUntilListingsAreKept(dir.path());
    struct stat named {};
    EXPECT_EQ(ResolveDosPath(base + c.dosPath, named), base + c.before) << c.name;
    const long listed = DosDirectoryListingsRead();
    EXPECT_EQ(ResolveDosPath(base + c.dosPath, named), base + c.before) << c.name;
    EXPECT_EQ(DosDirectoryListingsRead(), listed) << c.name << ": listed again, unchanged";
    c.change(dir);
    EXPECT_EQ(ResolveDosPath(base + c.dosPath, named), base + c.after) << c.name;
    EXPECT_EQ(named.st_mode != 0, c.names) << c.name;
  }
}

// A listing is kept only once its directory's last change lies further back than the step of its
// time stamps, judged from their digits (whole seconds: FAT's 2 s), and a clock tick.
TEST(DosPathListing, KeptOnlyOnceItsDirectoryHasSettled) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME_COARSE, &now);
  const auto at = [&](long secondsBack, long nanoseconds) {
    struct stat info {};
    info.st_mode = S_IFDIR;
    info.st_mtim = {now.tv_sec - secondsBack, nanoseconds};
    info.st_ctim = info.st_mtim;
    return info;
  };
  const struct {
    const char* name;
    struct stat info;
    bool kept;
  } cases[] = {
      {"changed a second ago, stamped to the nanosecond", at(1, 123456789), true},
      {"changed a second ago, stamped in whole seconds", at(1, 0), false},
      {"changed three seconds ago, stamped in whole seconds", at(3, 0), true},
      {"changed in the future", at(-5, 123456789), false},
  };
  for (const auto& c : cases) EXPECT_EQ(DirectoryListingKept(c.info), c.kept) << c.name;
  // A change time later than the modification time counts (touch -r sets only the latter back).
  struct stat touched = at(5, 123456789);
  touched.st_ctim = {now.tv_sec + 5, 123456789};
  EXPECT_FALSE(DirectoryListingKept(touched));
}

}  // namespace
}  // namespace telvo
