// Files of 128-byte records: reading, writing, bounds and the whole-file lock.
#include "platform/record_file.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/run_error.h"
#include "support/temp_dir.h"

namespace telvo {
namespace {

Record Filled(std::uint8_t value) {
  Record r;
  r.fill(value);
  return r;
}

TEST(RecordFile, WritesAndReadsRecordsAtTheirOffsets) {
  test::TempDir dir;
  auto file = dir.path() / "MESSAGE.CTL";
  {
    RecordFile ctl(file.string());
    EXPECT_TRUE(ctl.created());
    ctl.Write(1, Filled(1));
    ctl.Write(2, Filled(2));
    EXPECT_EQ(ctl.Length(), 256);
    EXPECT_EQ(ctl.Read(2), Filled(2));
    EXPECT_TRUE(ctl.Truncate(128));
    EXPECT_EQ(ctl.Length(), 128);
  }
  EXPECT_EQ(test::ReadBytes(file), std::string(128, '\x01'));
}

TEST(RecordFile, RecordsOutsideTheFileAreBadRecordNumbers) {
  test::TempDir dir;
  dir.Write("MESSAGE.CTL", std::string(200, 'a'));  // one whole record and a part
  RecordFile ctl(dir.str() + "\\message.ctl");
  EXPECT_FALSE(ctl.created());
  for (long n : {0L, 2L, -1L}) {
    try {
      ctl.Read(n);
      FAIL() << n;
    } catch (const RunError& e) {
      EXPECT_EQ(e.words, "Bad record number");
      EXPECT_EQ(e.status, kExitDataErr);
    }
  }
  EXPECT_EQ(ctl.Read(1), Filled('a'));
}

TEST(RecordFile, RemovesAFileItCreatedEmpty) {
  test::TempDir dir;
  {
    RecordFile ctl(dir.str() + "/MESSAGE.CTL");
    ctl.RemoveIfCreatedEmpty();
  }
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "MESSAGE.CTL"));
  dir.Write("KEEP.CTL", "");
  RecordFile kept(dir.str() + "/KEEP.CTL");
  kept.RemoveIfCreatedEmpty();
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "KEEP.CTL"));
}

TEST(RecordFile, MissingDirectoryIsPathNotFound) {
  test::TempDir dir;
  try {
    RecordFile ctl(dir.str() + "/NO/MESSAGE.CTL");
    FAIL();
  } catch (const RunError& e) {
    EXPECT_EQ(e.words, "Path not found");
  }
}

TEST(RecordFile, LockExcludesASecondOpenAndIsReleasedOnClose) {
  test::TempDir dir;
  std::string path = dir.str() + "/MESSAGE.CTL";
  auto first = std::make_unique<RecordFile>(path);
  ASSERT_TRUE(first->LockExclusive(1000));
  {
    // A second open file description in the same process is refused too (OFD lock).
    RecordFile second(path);
    EXPECT_FALSE(second.LockExclusive(100));
  }
  // Closing that other descriptor must not have dropped the first lock: a child still waits.
  pid_t child = fork();
  if (child == 0) {
    RecordFile other(path);
    _exit(other.LockExclusive(100) ? 1 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  first.reset();
  RecordFile third(path);
  EXPECT_TRUE(third.LockExclusive(100));
}

}  // namespace
}  // namespace telvo
