// build/telvo writes only into the message base's own files: on copies of the sample host, a
// symbolic link or a second hard link in place of the journal, a message file or MESSAGE.CTL is
// refused with the words that say what it is, the file it leads to stays byte for byte, and
// telvo --check reports the same; a loop of links has its own words. Run as root on a base that
// belongs to another user, the run does the base's work as that user: the files it creates are
// that user's, with MESSAGE.CTL's permission bits, and a link that user planted leads nowhere.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "e2e/base_reader.h"
#include "e2e/e2e_host.h"

namespace telvo::test {
namespace {

const char* const kDate = "2026-12-07 10:00:00";  // a Monday
const char* const kStrace = "/usr/bin/strace";
constexpr uid_t kOtherUser = 65534;  // nobody
constexpr gid_t kOtherGroup = 65534;

fs::path Control(const SampleHost& host) { return host.area() / "MESSAGE.CTL"; }
fs::path Journal(const SampleHost& host) { return host.area() / "TELVO.JNL"; }
fs::path MessageFile(const SampleHost& host, int number) {
  return host.area() / "GTMSGS" / MessageFileName(number);
}

RunResult RunOn(const SampleHost& host, const std::vector<std::string>& args,
                const std::string& program = TELVO_BINARY) {
  return RunProgram(program, args, host.Environment(kDate), host.scratch.path());
}

RunResult Check(const SampleHost& host) {
  return RunProgram(
      TELVO_BINARY, {"--check", "01"},
      {{"GTPATH", host.gt().string()}, {"TELVO_DRIVE_C", host.root()}, {"OMBPATH", std::nullopt}},
      host.scratch.path());
}

std::string Refused(const std::string& what, const fs::path& path) {
  return "telvo: Message base refused: " + what +
         " (telvo --check reports the whole base): " + path.string() + "\n";
}

std::string Finding(const fs::path& path, const std::string& words) {
  return path.string() + " at offset 0: " + words + "\n";
}

std::string RefusedFinding(const fs::path& path, const std::string& what) {
  return Finding(path, what + "; a run refuses to write into it");
}

// Every name below dir: a link as its target, a regular file as its bytes and its number of names.
// A link is never followed, so a loop of links is a name like any other.
void AddNames(const fs::path& dir, const fs::path& top, std::map<std::string, std::string>& names) {
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().lexically_relative(top).string();
    const fs::file_status status = entry.symlink_status();
    if (fs::is_symlink(status)) {
      names[name] = "-> " + fs::read_symlink(entry.path()).string();
    } else if (fs::is_directory(status)) {
      names[name] = "directory";
      AddNames(entry.path(), top, names);
    } else if (fs::is_regular_file(status)) {
      names[name] =
          std::to_string(fs::hard_link_count(entry.path())) + " " + ReadBytes(entry.path());
    }
  }
}

std::map<std::string, std::string> Names(const fs::path& dir) {
  std::map<std::string, std::string> names;
  AddNames(dir, dir, names);
  return names;
}

// Adds the records of messages 48 to 50 after the sample's 47, so that the next message, 51, is
// the first of a new message file, 00006.MES.
void RecordUpTo50(const SampleHost& host) {
  const std::string control = ReadBytes(Control(host));
  std::string more;
  for (int number = 48; number <= 50; ++number) {
    std::string record = control.substr(control.size() - 128);
    record[1] = static_cast<char>(number);
    more += record;
  }
  WriteBytes(Control(host), control + more);
}

// Gives the message area, and every name in it, to the other user and group; the directories on
// the way become searchable, as a host's are.
void GiveAreaToOtherUser(const SampleHost& host) {
  for (fs::path dir = host.area(); dir != host.drive.path().parent_path();
       dir = dir.parent_path()) {
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0) << dir;
  }
  ASSERT_EQ(lchown(host.area().c_str(), kOtherUser, kOtherGroup), 0);
  for (const auto& [name, what] : Names(host.area())) {
    ASSERT_EQ(lchown((host.area() / name).c_str(), kOtherUser, kOtherGroup), 0) << name;
  }
}

struct Planted {
  fs::path outside;  // the file the planted name leads to, which must stay byte for byte
};

struct LinkCase {
  const char* name;
  // Plants the name; outside is a 2,000-line file outside the base, which it may lead to.
  std::function<Planted(const SampleHost&, const fs::path& outside)> plant;
  std::function<std::string(const SampleHost&, const Planted&)> err;
  // Lines telvo --check prints for it, before and after the run.
  std::function<std::vector<std::string>(const SampleHost&, const Planted&)> findings;
  bool needsRoot = false;       // the name is another user's
  bool otherUsersBase = false;  // the area belongs to the other user, who planted the name
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

std::vector<LinkCase> LinkCases() {
  const auto linkTo = [](const fs::path& target, const fs::path& name) {
    fs::remove(name);
    fs::create_symlink(target, name);
  };
  const auto journalLink = [linkTo](const SampleHost& host, const fs::path& outside) {
    linkTo(outside, Journal(host));
    return Planted{outside};
  };
  const auto journalLinkWords = [](const SampleHost& host, const Planted& p) {
    return Refused("TELVO.JNL is a symbolic link to " + p.outside.string(), Journal(host));
  };
  const auto journalLinkFinding = [](const SampleHost& host, const Planted& p) {
    return std::vector<std::string>{
        RefusedFinding(Journal(host), "TELVO.JNL is a symbolic link to " + p.outside.string())};
  };
  const auto newFileLink = [linkTo](const SampleHost& host, const fs::path& outside) {
    RecordUpTo50(host);
    linkTo(outside, MessageFile(host, 51));
    return Planted{outside};
  };
  const auto newFileLinkWords = [](const SampleHost& host, const Planted& p) {
    return Refused("00006.MES is a symbolic link to " + p.outside.string(), MessageFile(host, 51));
  };
  const auto newFileLinkFinding = [](const SampleHost& host, const Planted& p) {
    return std::vector<std::string>{RefusedFinding(
        MessageFile(host, 51), "00006.MES is a symbolic link to " + p.outside.string())};
  };
  return {
      {"JournalLinkToAnOutsideFile", journalLink, journalLinkWords, journalLinkFinding},
      {"ControlFileHardLinkedToTheJournal",
       [](const SampleHost& host, const fs::path&) {
         fs::create_hard_link(Control(host), Journal(host));
         return Planted{Control(host)};
       },
       [](const SampleHost& host, const Planted&) {
         return Refused("MESSAGE.CTL has 2 hard links", Control(host));
       },
       [](const SampleHost& host, const Planted&) {
         return std::vector<std::string>{
             RefusedFinding(Control(host), "MESSAGE.CTL has 2 hard links"),
             RefusedFinding(Journal(host), "TELVO.JNL has 2 hard links")};
       }},
      {"MessageFileWithASecondName",
       [](const SampleHost& host, const fs::path& outside) {
         const fs::path second = outside.parent_path() / "00005.MES";
         fs::create_hard_link(MessageFile(host, 48), second);
         return Planted{second};
       },
       [](const SampleHost& host, const Planted&) {
         return Refused("00005.MES has 2 hard links", MessageFile(host, 48));
       },
       [](const SampleHost& host, const Planted&) {
         return std::vector<std::string>{
             RefusedFinding(MessageFile(host, 48), "00005.MES has 2 hard links")};
       }},
      {"MessageFileLinkToAnOutsideFile",
       [linkTo](const SampleHost& host, const fs::path& outside) {
         linkTo(outside, MessageFile(host, 48));
         return Planted{outside};
       },
       [](const SampleHost& host, const Planted& p) {
         return Refused("00005.MES is a symbolic link to " + p.outside.string(),
                        MessageFile(host, 48));
       },
       [](const SampleHost& host, const Planted& p) {
         return std::vector<std::string>{RefusedFinding(
             MessageFile(host, 48), "00005.MES is a symbolic link to " + p.outside.string())};
       }},
      {"NewMessageFileLinkToAnOutsideFile", newFileLink, newFileLinkWords, newFileLinkFinding},
      {"ControlFileLinkedToTheJournal",
       [](const SampleHost& host, const fs::path&) {
         fs::rename(Control(host), Journal(host));
         fs::create_symlink("TELVO.JNL", Control(host));
         return Planted{Journal(host)};
       },
       [](const SampleHost& host, const Planted&) {
         return Refused("TELVO.JNL is the same file as MESSAGE.CTL", Journal(host));
       },
       [](const SampleHost& host, const Planted&) {
         return std::vector<std::string>{
             RefusedFinding(Journal(host), "TELVO.JNL is the same file as MESSAGE.CTL")};
       }},
      {"ControlFileLinkOfAnotherUser",
       [](const SampleHost& host, const fs::path& outside) {
         const fs::path moved = outside.parent_path() / "MESSAGE.CTL";
         fs::rename(Control(host), moved);
         fs::create_symlink(moved, Control(host));
         EXPECT_EQ(lchown(Control(host).c_str(), kOtherUser, kOtherGroup), 0);
         return Planted{moved};
       },
       [](const SampleHost& host, const Planted& p) {
         return Refused("MESSAGE.CTL is a symbolic link to " + p.outside.string() +
                            " that belongs to uid 65534, neither root nor the user TELVO writes "
                            "as (uid 0)",
                        Control(host));
       },
       [](const SampleHost& host, const Planted& p) {
         return std::vector<std::string>{RefusedFinding(
             Control(host), "MESSAGE.CTL is a symbolic link to " + p.outside.string() +
                                " that belongs to uid 65534, neither root nor the user TELVO "
                                "writes as (uid 0)")};
       },
       true},
      {"JournalLinkPlantedByTheBasesOwner", journalLink, journalLinkWords, journalLinkFinding, true,
       true},
      {"NewMessageFileLinkPlantedByTheBasesOwner", newFileLink, newFileLinkWords,
       newFileLinkFinding, true, true},
      // The owner cannot even reach what the link leads to: a link all the same.
      {"NewMessageFileLinkToWhatTheOwnerCannotReach",
       [newFileLink](const SampleHost& host, const fs::path& outside) {
         EXPECT_EQ(chmod(outside.parent_path().c_str(), 0700), 0);
         return newFileLink(host, outside);
       },
       newFileLinkWords, newFileLinkFinding, true, true},
      {"JournalLinkToWhatTheOwnerCannotReach",
       [journalLink](const SampleHost& host, const fs::path& outside) {
         EXPECT_EQ(chmod(outside.parent_path().c_str(), 0700), 0);
         return journalLink(host, outside);
       },
       journalLinkWords, journalLinkFinding, true, true},
  };
}

class PlantedNames : public ::testing::TestWithParam<LinkCase> {
 public:
  void SetUp() override {
    ASSERT_FALSE(FaketimeLibrary().empty()) << "libfaketimeMT.so.1 not found";
  }
};

TEST_P(PlantedNames, AreRefusedAndTheFileTheyLeadToStays) {
  const LinkCase& c = GetParam();
  if (c.needsRoot && geteuid() != 0) GTEST_SKIP() << "giving files to another user needs root";
  SampleHost host;
  TempDir outsideDir;
  std::string lines;
  for (int i = 1; i <= 2000; ++i) lines += "line " + std::to_string(i) + ":x:0:0::/:/bin/sh\n";
  const fs::path outside = outsideDir.Write("passwd", lines);
  ASSERT_EQ(chmod(outsideDir.path().c_str(), 0755), 0);  // as /etc is
  if (c.otherUsersBase) GiveAreaToOtherUser(host);
  const Planted planted = c.plant(host, outside);
  if (c.otherUsersBase) GiveAreaToOtherUser(host);
  const std::vector<std::string> findings = c.findings(host, planted);
  const RunResult checked = Check(host);
  EXPECT_EQ(checked.status, 65) << checked.out;
  for (const std::string& line : findings) {
    EXPECT_NE(checked.out.find(line), std::string::npos) << line << "in\n" << checked.out;
  }

  const auto names = Names(host.area());
  const std::string kept = ReadBytes(planted.outside);
  const RunResult run = RunOn(host, {"NOW", "123/045"});
  EXPECT_EQ(run.status, 65) << run.err;
  EXPECT_EQ(run.err, c.err(host, planted));
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(ReadBytes(planted.outside), kept);
  EXPECT_EQ(Names(host.area()), names) << "the area changed: a link removed or a file written";
  EXPECT_EQ(Check(host).out, checked.out);
}

INSTANTIATE_TEST_SUITE_P(Links, PlantedNames, ::testing::ValuesIn(LinkCases()),
                         [](const auto& p) { return std::string(p.param.name); });

// MESSAGE.CTL may be a link of the user TELVO runs as (or root's), as a sysop lays a base out:
// the run appends through it, and a new message file beside it is made as usual.
TEST(OwnFiles, AControlFileLinkOfTheRunningUserIsFollowed) {
  SampleHost host;
  TempDir elsewhere;
  const fs::path moved = elsewhere.path() / "MESSAGE.CTL";
  fs::copy_file(Control(host), moved);
  fs::remove(Control(host));
  fs::create_symlink(moved, Control(host));
  const std::size_t before = fs::file_size(moved);
  const RunResult run = RunOn(host, {"NOW", "123/045"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(fs::file_size(moved), before + 128);
  EXPECT_TRUE(fs::is_symlink(Control(host)));
  EXPECT_FALSE(fs::exists(Journal(host)));
  const RunResult checked = Check(host);
  EXPECT_EQ(checked.status, 0) << checked.out;
}

struct LoopCase {
  const char* name;
  std::function<fs::path(const SampleHost&)> loop;      // makes a loop of links; gives the name
  std::function<fs::path(const SampleHost&)> reported;  // the path the run's error names
  std::string finding;                                  // of --check, after the name's path
};

void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }

fs::path LoopAt(const fs::path& name) {
  fs::remove_all(name);
  fs::create_symlink(name.filename(), name);
  return name;
}

class LinkLoops : public ::testing::TestWithParam<LoopCase> {};

// A loop of links anywhere on the way is named as such, by the run (66, nothing written) and by
// --check (a finding, not an error that stops it).
TEST_P(LinkLoops, AreNamedAsLoopsByTheRunAndTheCheck) {
  const LoopCase& c = GetParam();
  SampleHost host;
  const fs::path name = c.loop(host);
  const auto names = Names(host.area());
  const RunResult run = RunOn(host, {"NOW", "123/045"});
  EXPECT_EQ(run.status, 66) << run.err;
  EXPECT_EQ(run.err,
            "telvo: Too many levels of symbolic links: " + c.reported(host).string() + "\n");
  EXPECT_EQ(Names(host.area()), names);
  const RunResult checked = Check(host);
  EXPECT_EQ(checked.status, 65) << checked.err;
  EXPECT_EQ(checked.err, "");
  EXPECT_NE(checked.out.find(Finding(name, c.finding)), std::string::npos) << checked.out;
}

const char* const kLoopWords = "a loop of symbolic links: Too many levels of symbolic links";

INSTANTIATE_TEST_SUITE_P(
    Names, LinkLoops,
    ::testing::Values(
        LoopCase{"Journal", [](const SampleHost& h) { return LoopAt(Journal(h)); }, Journal,
                 std::string(kLoopWords) + "; the next run cannot keep its journal there"},
        LoopCase{"MessageFile", [](const SampleHost& h) { return LoopAt(MessageFile(h, 48)); },
                 [](const SampleHost& h) { return MessageFile(h, 48); }, kLoopWords},
        LoopCase{"ControlFile", [](const SampleHost& h) { return LoopAt(Control(h)); }, Control,
                 kLoopWords},
        LoopCase{"MessageDirectory",
                 [](const SampleHost& h) { return LoopAt(h.area() / "GTMSGS"); },
                 [](const SampleHost& h) { return h.area() / "GTMSGS"; }, kLoopWords}),
    [](const auto& p) { return std::string(p.param.name); });

// A loop in the directories a run reads its host files from is named as such too.
TEST(OwnFiles, ALoopInTheHostsDirectoryHasItsOwnWords) {
  SampleHost host;
  const fs::path loop = LoopAt(host.drive.path() / "LOOP");
  EnvChanges env = host.Environment(kDate);
  env["GTPATH"] = loop.string();
  const RunResult run = RunProgram(TELVO_BINARY, {"NOW", "123/045"}, env, host.scratch.path());
  EXPECT_EQ(run.status, 66);
  EXPECT_EQ(run.err,
            "telvo: Too many levels of symbolic links: " + loop.string() + "/schedule.bbs\n");
}

// The mode and owner of each file of the area that a run created, by name.
std::map<std::string, std::string> CreatedStatus(const std::vector<fs::path>& files) {
  std::map<std::string, std::string> status;
  for (const fs::path& file : files) {
    struct stat info {};
    if (lstat(file.c_str(), &info) != 0) {
      status[file.filename().string()] = "missing";
      continue;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%04o %u:%u", info.st_mode & 07777, info.st_uid, info.st_gid);
    status[file.filename().string()] = text;
  }
  return status;
}

// Runs four requests (48 to 51, the last a new 00006.MES) under umask 077, so that the run
// creates a message file and its journal; with strace, the journal's removal at the end fails, so
// that it stays to be looked at. Gives the run's end.
RunResult RunCreatingFiles(const SampleHost& host, bool keepJournal) {
  const mode_t umaskBefore = umask(077);
  std::vector<std::string> args = {"NOW", "123/045", "234/567", "456/999", "345/077"};
  RunResult run;
  if (keepJournal) {
    args.insert(args.begin(), {"-f", "-o", "/dev/null", "-e", "trace=unlink", "-e",
                               "inject=unlink:error=EIO", TELVO_BINARY});
    run = RunOn(host, args, kStrace);
  } else {
    run = RunOn(host, args);
  }
  umask(umaskBefore);
  return run;
}

bool Traceable() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return false;  // sanitizer runtimes do not run under ptrace
#else
  return access(kStrace, X_OK) == 0;
#endif
}

// Whoever runs it, a message file or journal the run creates gets MESSAGE.CTL's permission bits,
// whatever the umask; run as root on a base of another user's, it belongs to that user and group.
TEST(OwnFiles, CreatedFilesGetTheControlFilesBitsAndOwner) {
  for (const bool otherUser : {false, true}) {
    for (const bool keepJournal : {false, true}) {
      if (otherUser && geteuid() != 0) continue;
      if (keepJournal && !Traceable()) continue;
      const std::string what = std::string(otherUser ? "another user's base" : "own base") +
                               (keepJournal ? ", journal kept" : "");
      SampleHost host;
      if (otherUser) GiveAreaToOtherUser(host);
      ASSERT_EQ(chmod(Control(host).c_str(), 0664), 0);
      struct stat control {};
      ASSERT_EQ(stat(Control(host).c_str(), &control), 0);
      const RunResult run = RunCreatingFiles(host, keepJournal);
      EXPECT_EQ(run.status, 0) << what << ": " << run.err;
      char expected[64];
      std::snprintf(expected, sizeof expected, "0664 %u:%u", control.st_uid, control.st_gid);
      std::map<std::string, std::string> want = {{"00006.MES", expected},
                                                 {"TELVO.JNL", keepJournal ? expected : "missing"}};
      EXPECT_EQ(CreatedStatus({MessageFile(host, 51), Journal(host)}), want) << what;
      const BaseReading base = ReadBase(host.area());
      EXPECT_TRUE(base.problems.empty()) << what;
      EXPECT_EQ(base.numbers.back(), 51) << what;
    }
  }
}

// Root acting as the base's owner can write nothing there that the owner could not: a GTMSGS of
// root's own, which the owner cannot write, keeps the run from creating 00006.MES.
TEST(OwnFiles, RootWritesNothingTheBasesOwnerCouldNot) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  SampleHost host;
  RecordUpTo50(host);
  GiveAreaToOtherUser(host);
  ASSERT_EQ(lchown((host.area() / "GTMSGS").c_str(), 0, 0), 0);
  ASSERT_EQ(chmod((host.area() / "GTMSGS").c_str(), 0755), 0);
  const auto names = Names(host.area());
  const RunResult run = RunOn(host, {"NOW", "123/045"});
  EXPECT_EQ(run.status, 73) << run.err;
  EXPECT_EQ(run.err, "telvo: File access denied: " + MessageFile(host, 51).string() + "\n");
  EXPECT_EQ(Names(host.area()), names);
  // The same base of root's own takes the message.
  ASSERT_EQ(lchown(Control(host).c_str(), 0, 0), 0);
  const RunResult asRoot = RunOn(host, {"NOW", "123/045"});
  EXPECT_EQ(asRoot.status, 0) << asRoot.err;
  EXPECT_TRUE(fs::exists(MessageFile(host, 51)));
}

// The base's owner swaps MESSAGE.CTL, over and over, with a link to a file of root's, so that
// a run as root may look up root as the owner and then open the owner's own file: it must never do
// the base's work as root. GTMSGS leads into a directory only root may write, where a run as root
// would create 00006.MES.
TEST(OwnFiles, AControlFileSwappedUnderTheRunNeverLetsRootWriteAsRoot) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  SampleHost host;
  RecordUpTo50(host);
  const fs::path rootOnly = host.scratch.path() / "root-only";
  fs::create_directory(rootOnly);
  ASSERT_EQ(chmod(rootOnly.c_str(), 0700), 0);
  fs::remove_all(host.area() / "GTMSGS");
  fs::create_directory_symlink(rootOnly, host.area() / "GTMSGS");
  const fs::path rootsControl = host.scratch.path() / "roots.ctl";
  fs::copy_file(Control(host), rootsControl);
  fs::create_symlink(rootsControl, host.area() / "SWAP");
  GiveAreaToOtherUser(host);

  const pid_t swapper = fork();
  if (swapper == 0) {
    if (setgid(kOtherGroup) != 0 || setuid(kOtherUser) != 0) _exit(1);
    const std::string control = Control(host).string();
    const std::string swap = (host.area() / "SWAP").string();
    while (true) renameat2(AT_FDCWD, control.c_str(), AT_FDCWD, swap.c_str(), RENAME_EXCHANGE);
  }
  ASSERT_GT(swapper, 0);
  int succeeded = 0;
  for (int run = 0; run < 60; ++run) {
    if (RunOn(host, {"NOW", "123/045"}).status == 0) ++succeeded;
  }
  kill(swapper, SIGKILL);
  waitpid(swapper, nullptr, 0);
  EXPECT_EQ(succeeded, 0);
  EXPECT_TRUE(fs::is_empty(rootOnly));
  for (const auto& entry : fs::directory_iterator(host.area())) {
    struct stat info {};
    ASSERT_EQ(lstat(entry.path().c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, kOtherUser) << entry.path() << " belongs to " << info.st_uid;
  }
}

}  // namespace
}  // namespace telvo::test
