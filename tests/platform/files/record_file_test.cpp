// Files of 128-byte records: reading, writing, bounds and the whole-file lock.
#include "platform/files/record_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/process/run_error.h"
#include "support/raised_by.h"
#include "support/temp_dir.h"

namespace telvo {
namespace {

using test::RaisedBy;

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
    const RunError e = RaisedBy([&] { ctl.Read(n); }, std::to_string(n));
    EXPECT_EQ(e.words, "Bad record number");
    EXPECT_EQ(e.status, kExitDataErr);
  }
  EXPECT_EQ(ctl.Read(1), Filled('a'));
}

TEST(RecordFile, MissingDirectoryIsPathNotFound) {
  test::TempDir dir;
  const RunError e = RaisedBy([&] { RecordFile ctl(dir.str() + "/NO/MESSAGE.CTL"); });
  EXPECT_EQ(e.words, "Path not found");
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

// Ctrl-Z while the lock is held stops the process only once the record is written and the lock
// released: a stopped run would keep every other run out of the base.
TEST(RecordFile, AStopWhileLockedTakesEffectOnceTheLockIsReleased) {
  test::TempDir dir;
  std::string path = dir.str() + "/MESSAGE.CTL";
  pid_t child = fork();
  if (child == 0) {
    // A group of its own, whose parent (this test) is outside it: the kernel discards stops sent
    // to an orphaned group, as the test's own may be under CI. And the stop's default action,
    // whatever was inherited.
    setpgid(0, 0);
    signal(SIGTSTP, SIG_DFL);
    RecordFile file(path);
    if (!file.LockExclusive(1000)) _exit(2);
    kill(getpid(), SIGTSTP);
    usleep(100000);  // a stop not held off would stop the process here, the lock held
    file.Write(1, Record{});
    file.Close();  // stops here
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
  ASSERT_TRUE(WIFSTOPPED(status));
  {
    RecordFile other(path);
    EXPECT_TRUE(other.LockExclusive(100)) << "stopped with the lock held";
    EXPECT_EQ(other.Length(), kRecordSize) << "stopped before the record was written";
  }
  kill(child, SIGCONT);
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(RecordFile, TwoRunsCreatingTheFileAtOnceBothOpenIt) {
  test::TempDir dir;
  const std::string path = dir.str() + "/MESSAGE.CTL";
  for (int round = 0; round < 200; ++round) {
    unlink(path.c_str());
    pid_t children[2];
    for (pid_t& child : children) {
      child = fork();
      if (child == 0) {
        try {
          RecordFile ctl(path);
          _exit(0);
        } catch (const RunError&) {
          _exit(1);
        }
      }
    }
    for (pid_t child : children) {
      int status = 0;
      waitpid(child, &status, 0);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "round " << round;
    }
  }
}

TEST(RecordFile, ALockOnAFileItsCreatorRemovedMovesToTheFileThePathNames) {
  test::TempDir dir;
  const std::string path = dir.str() + "/MESSAGE.CTL";
  int go[2];
  int opened[2];
  ASSERT_EQ(pipe(go), 0);
  ASSERT_EQ(pipe(opened), 0);
  // The waiter is forked first, so it shares no open file (and no lock) with the creator.
  pid_t waiter = fork();
  if (waiter == 0) {
    char byte;
    if (read(go[0], &byte, 1) != 1) _exit(5);
    RecordFile ctl(path);  // opens the creator's file, then waits for its lock
    if (ctl.created() || write(opened[1], "o", 1) != 1) _exit(2);
    if (!ctl.LockExclusive(10000)) _exit(3);
    Record record;
    record.fill(7);
    ctl.Write(1, record);
    _exit(ctl.created() ? 0 : 4);
  }
  auto creator = std::make_unique<RecordFile>(path);
  ASSERT_TRUE(creator->created());
  ASSERT_TRUE(creator->LockExclusive(1000));
  ASSERT_EQ(write(go[1], "g", 1), 1);
  char byte;
  ASSERT_EQ(read(opened[0], &byte, 1), 1);
  usleep(100000);
  ASSERT_EQ(unlink(path.c_str()), 0);  // the creator's request failed: its empty file goes again
  creator.reset();                     // and its lock with it

  int status = 0;
  waitpid(waiter, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "2: open, 3: lock, 4: wrote into the removed file";
  EXPECT_EQ(test::ReadBytes(path), std::string(128, '\x07'));
  for (int fd : {go[0], go[1], opened[0], opened[1]}) close(fd);
}

// The message base's control file is never made: a missing one has no records, a link to
// nothing is reported as such.
// What a missing control file that must exist raises: the DOS words first, then what the base
// needs.
const std::string kNoControlFile =
    "Bad record number (MESSAGE.CTL is missing: a message area's control file starts with one "
    "record; head -c 128 /dev/zero > MESSAGE.CTL makes one for a new area)";

TEST(RecordFile, AFileThatMustExistIsNeverCreated) {
  test::TempDir dir;
  struct Case {
    std::string name;
    std::string words;
    int status;
  };
  std::filesystem::create_symlink(dir.path() / "gone" / "MESSAGE.CTL", dir.path() / "LINK.CTL");
  for (const Case& c : {Case{"MESSAGE.CTL", kNoControlFile, kExitDataErr},
                        Case{"LINK.CTL", "Broken symbolic link", kExitNoInput},
                        Case{"NO/MESSAGE.CTL", "Path not found", kExitNoInput}}) {
    const RunError e =
        RaisedBy([&] { RecordFile ctl(dir.str() + "/" + c.name, /*mustExist=*/true); }, c.name);
    EXPECT_EQ(e.words, c.words) << c.name;
    EXPECT_EQ(e.status, c.status) << c.name;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "MESSAGE.CTL"));
}

}  // namespace
}  // namespace telvo
