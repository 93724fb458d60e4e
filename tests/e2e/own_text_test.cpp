// The sysop's telvo.msg on build/telvo: only a telvo.msg that is not there gives the built-in
// text. One that is there but cannot be opened or read (an I/O error injected by strace into its
// opens or reads, a broken symbolic link, a directory, no permission) ends the run with its own
// words and 66, and the message base stays as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/e2e_host.h"
#include "e2e/traced.h"

namespace telvo::test {
namespace {

struct OwnTextCase {
  std::string name;
  std::function<void(SampleHost&)> setup = nullptr;
  std::string fault = "";     // an injection for strace on telvo.msg alone: "openat:error=EIO"
  bool unprivileged = false;  // run as a user whom file permissions stop (not root)
  std::string err;            // {path}: the telvo.msg of the sample
};

void PrintTo(const OwnTextCase& c, std::ostream* os) { *os << c.name; }

std::vector<OwnTextCase> Cases() {
  return {
      {.name = "OpenFailsWithAnIoError",
       .fault = "openat:error=EIO",
       .err = "telvo: Disk read error: {path}\n"},
      {.name = "FirstThreeOpensFailWithAnIoError",
       .fault = "openat:error=EIO:when=1..3",
       .err = "telvo: Disk read error: {path}\n"},
      {.name = "ReadFailsWithAnIoError",
       .fault = "read:error=EIO",
       .err = "telvo: Disk read error: {path}\n"},
      {.name = "BrokenSymbolicLink",
       .setup =
           [](SampleHost& host) {
             host.Remove("TELVO/telvo.msg");
             fs::create_symlink(host.own() / "GONE.MSG", host.own() / "telvo.msg");
           },
       .err = "telvo: Broken symbolic link: {path}\n"},
      {.name = "Directory",
       .setup =
           [](SampleHost& host) {
             host.Remove("TELVO/telvo.msg");
             fs::create_directory(host.own() / "telvo.msg");
           },
       .err = "telvo: File access denied: {path}\n"},
      {.name = "NoReadPermission",
       .setup =
           [](SampleHost& host) {
             fs::permissions(host.own() / "telvo.msg", fs::perms::owner_write);
           },
       .unprivileged = true,
       .err = "telvo: File access denied: {path}\n"},
  };
}

class UnreadableOwnText : public ::testing::TestWithParam<OwnTextCase> {};

TEST_P(UnreadableOwnText, IsAnErrorNeverTheBuiltInText) {
  const OwnTextCase& c = GetParam();
  if (!c.fault.empty() && TracingUnavailable()) {
    GTEST_SKIP() << "strace is not installed, or this is a sanitizer build";
  }
  if (c.unprivileged && !CanRunUnprivileged()) GTEST_SKIP() << "no setpriv to run as nobody";
  SampleHost host;
  if (c.unprivileged) GiveTheHostAway(host);
  if (c.setup) c.setup(host);
  const std::string path = (host.own() / "telvo.msg").string();
  const auto before = Snapshot(host.gt());
  EnvChanges env = host.Environment("2026-12-07 10:00:00");
  std::string program = TELVO_BINARY;
  std::vector<std::string> args = {"NOW", "123/045"};
  if (!c.fault.empty()) {
    // The preload library would be traced too; the date does not matter to a run that fails.
    env.erase("LD_PRELOAD");
    args.insert(args.begin(), {"-f", "-o", (host.scratch.path() / "strace.log").string(), "-P",
                               path, "-e", "trace=" + c.fault.substr(0, c.fault.find(':')), "-e",
                               "inject=" + c.fault, TELVO_BINARY});
    program = kStrace;
  }

  const RunResult result = c.unprivileged ? RunUnprivileged(program, args, env, host.scratch.path())
                                          : RunProgram(program, args, env, host.scratch.path());

  if (!c.fault.empty()) {
    EXPECT_NE(ReadBytes(host.scratch.path() / "strace.log").find("INJECTED"), std::string::npos)
        << "the fault was never injected";
  }
  EXPECT_EQ(result.status, 66) << result.err;
  std::string err = c.err;
  err.replace(err.find("{path}"), 6, path);
  EXPECT_EQ(result.err, err);
  EXPECT_EQ(Snapshot(host.gt()), before);
}

INSTANTIATE_TEST_SUITE_P(Files, UnreadableOwnText, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<OwnTextCase>& param) {
                           return param.param.name;
                         });

}  // namespace
}  // namespace telvo::test
