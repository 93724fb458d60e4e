// Root acting as the owner of a file: every thread's effective user and groups change, and come
// back whole.
#include "platform/files/acting_as_owner.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace telvo {
namespace {

std::vector<gid_t> Groups() {
  std::vector<gid_t> groups(static_cast<std::size_t>(getgroups(0, nullptr)));
  groups.resize(
      static_cast<std::size_t>(getgroups(static_cast<int>(groups.size()), groups.data())));
  return groups;
}

// The effective user another thread, started before the change, has when asked.
uid_t OtherThreadsUser() {
  std::atomic<long> seen{-1};
  std::thread other([&seen] { seen = syscall(SYS_geteuid); });
  other.join();
  return static_cast<uid_t>(seen.load());
}

TEST(ActingAsOwner, RootTakesOnTheOwnerInEveryThreadAndComesBack) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  test::TempDir dir;
  const std::filesystem::path file = dir.Write("MESSAGE.CTL", std::string(128, '\0'));
  ASSERT_EQ(chown(file.c_str(), 65534, 65533), 0);
  const std::vector<gid_t> groups = Groups();
  const gid_t group = getegid();
  // A thread that lives through the change sees it too.
  std::atomic<bool> asked{false};
  std::atomic<long> during{-1};
  std::thread waiting([&] {
    while (!asked) std::this_thread::yield();
    during = syscall(SYS_geteuid);
  });
  {
    ActingAsOwner owner(file.string());
    EXPECT_TRUE(owner.acting());
    asked = true;
    waiting.join();
    EXPECT_EQ(during.load(), 65534);
    EXPECT_EQ(geteuid(), 65534u);
    EXPECT_EQ(getegid(), 65533u);
    EXPECT_EQ(Groups(), std::vector<gid_t>{65533});
    EXPECT_EQ(OtherThreadsUser(), 65534u);
    EXPECT_EQ(getuid(), 0u);  // the real user stays root's, to come back
  }
  EXPECT_EQ(geteuid(), 0u);
  EXPECT_EQ(getegid(), group);
  EXPECT_EQ(Groups(), groups);
  EXPECT_EQ(OtherThreadsUser(), 0u);
}

TEST(ActingAsOwner, RootsOwnFileOrNoFileChangesNothing) {
  test::TempDir dir;
  const std::filesystem::path file = dir.Write("MESSAGE.CTL", "");
  const uid_t user = geteuid();
  for (const std::filesystem::path& path : {file, dir.path() / "MISSING.CTL"}) {
    ActingAsOwner owner(path.string());
    EXPECT_FALSE(owner.acting()) << path;
    EXPECT_EQ(geteuid(), user);
  }
}

}  // namespace
}  // namespace telvo
