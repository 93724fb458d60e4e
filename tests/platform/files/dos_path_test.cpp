// DOS paths: backslashes, drive letters and case-insensitive resolution.
#include "platform/files/dos_path.h"

#include <gtest/gtest.h>
#include <stdlib.h>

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

}  // namespace
}  // namespace telvo
