// Node-list look-ups stream their file: a request on a node list of a million lines runs in a
// child whose largest resident size stays small.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "requests/big_node_list.h"
#include "requests/host_files.h"

namespace telvo {
namespace {

TEST(NodeListMemory, MillionLineNodeListInBoundedMemory) {
  test::HostFiles host;
  test::WriteBigNodeList(host.host() + "/NODELIST.BBS", 1000000);

  const pid_t child = fork();
  if (child == 0) {
    execl(TELVO_ONE_REQUEST, TELVO_ONE_REQUEST, host.host().c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  ASSERT_EQ(wait4(child, &status, 0, &usage), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

  const long maxResidentKiB = usage.ru_maxrss;
  std::printf("one request on a 1,000,000-line node list: max RSS %ld KiB\n", maxResidentKiB);
  EXPECT_LT(maxResidentKiB, 64 * 1024);

  // The last line's sysop was found, and the first line gave the own sysop.
  const std::string control = host.ControlBytes();
  EXPECT_EQ(control.substr(control.size() - 128 + 3, 8), "Jane Doe");
  EXPECT_EQ(control.substr(control.size() - 128 + 34, 10), "John Smith");
}

}  // namespace
}  // namespace telvo
