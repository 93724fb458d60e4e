// Which names of a message base a run takes as its own files: links by rule, second names, loops.
#include "platform/files/own_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/process/run_error.h"
#include "support/raised_by.h"
#include "support/temp_dir.h"

namespace telvo {
namespace {

namespace fs = std::filesystem;
using test::RaisedBy;
using test::TempDir;

// One row of the table. By the time make runs, "target" already exists in the directory, and make
// puts whatever the case is about at name. At most one of words and error is filled, because a
// refusal is raised instead of an open error.
struct NameCase {
  const char* name;
  std::function<void(const TempDir&, const fs::path& name)> make;
  LinkRule rule;
  std::string words;  // NotOwnFileWords' and the refusal's, after "Message base refused: "; empty:
                      // taken (or left to the caller)
  std::string error;  // what OpenOwnFile raises when it does not refuse: "" opens
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name, not the raw bytes
// of the struct, when a test fails.
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class OwnFileNames : public ::testing::TestWithParam<NameCase> {};

// Puts each name through both routes: the wording function on the path alone, then a real open
// followed by the check of the opened file. Both have to reach the same verdict.
TEST_P(OwnFileNames, AreTakenOrRefusedInTheSameWords) {
  const NameCase& c = GetParam();
  TempDir dir;
  const fs::path target = dir.Write("target", "bytes");
  const fs::path name = dir.path() / "TELVO.JNL";
  c.make(dir, name);
  EXPECT_EQ(NotOwnFileWords(name.string(), c.rule), c.words);
  int fd = -1;
  std::string raised;
  try {
    fd = OpenOwnFile(name.string(), O_RDONLY | O_CLOEXEC, 0, c.rule);
    if (fd >= 0) {
      struct stat open {};
      ASSERT_EQ(fstat(fd, &open), 0);
      // Judges the status taken from the descriptor, so the link count is that of the file really
      // opened; the path only serves the message.
      RefuseOtherLinks(open, name.string());
    }
  } catch (const RunError& error) {
    raised = error.what();
  }
  // Stands outside the try because the link check can throw after the open succeeded, with fd
  // already set.
  if (fd >= 0) close(fd);
  if (!c.words.empty()) {
    // what() is the words, a colon and the path, so SecondName gives "Message base refused:
    // TELVO.JNL has 2 hard links (telvo --check reports the whole base): " and then the full path.
    EXPECT_EQ(raised, "Message base refused: " + c.words +
                          " (telvo --check reports the whole base): " + name.string());
  } else {
    EXPECT_EQ(raised, c.error.empty() ? "" : c.error + ": " + name.string());
  }
  // Whatever the verdict, the file behind the links keeps its content.
  EXPECT_EQ(test::ReadBytes(target), "bytes");
}

// The link is created by the test process and so belongs to its own user, which is what lets the
// kTrusted case accept it.
const auto kLink = [](const TempDir& dir, const fs::path& name) {
  fs::create_symlink(dir.path() / "target", name);
};

INSTANTIATE_TEST_SUITE_P(
    Rules, OwnFileNames,
    ::testing::Values(NameCase{"RegularFile",
                               [](const TempDir& dir, const fs::path& name) {
                                 dir.Write(name.filename(), "j");
                               },
                               LinkRule::kNever, "", ""},
                      NameCase{"SecondName",
                               [](const TempDir& dir, const fs::path& name) {
                                 // Both names now share one inode, whose link count is 2.
                                 fs::create_hard_link(dir.path() / "target", name);
                               },
                               LinkRule::kNever, "TELVO.JNL has 2 hard links", ""},
                      NameCase{"LinkToNothing",
                               [](const TempDir& dir, const fs::path& name) {
                                 // Nothing ever creates "gone". Even under kNever this is not
                                 // worded as a refused link; the failure to open is reported
                                 // instead.
                                 fs::create_symlink(dir.path() / "gone", name);
                               },
                               LinkRule::kNever, "", "Broken symbolic link"},
                      NameCase{"LoopOfLinks",
                               [](const TempDir&, const fs::path& name) {
                                 // The relative target is the link's own name, so following it
                                 // never ends and the open fails.
                                 fs::create_symlink(name.filename(), name);
                               },
                               LinkRule::kNever, "", "Too many levels of symbolic links"},
                      NameCase{"OwnLinkTrusted", kLink, LinkRule::kTrusted, "", ""},
                      NameCase{"TrustedLinkToASecondName",
                               [](const TempDir& dir, const fs::path& name) {
                                 // The count that matters is that of the file the link leads to:
                                 // "target" and "second" make 2, while the link itself adds none.
                                 // The message still names TELVO.JNL, the name asked for.
                                 fs::create_hard_link(dir.path() / "target", dir.path() / "second");
                                 fs::create_symlink(dir.path() / "target", name);
                               },
                               LinkRule::kTrusted, "TELVO.JNL has 2 hard links", ""},
                      NameCase{"AnyLinkReadByTheCheck", kLink, LinkRule::kAny, "", ""}),
    [](const auto& p) { return std::string(p.param.name); });

// The link rule refuses what a link never taken would be; fix the case's words up front.
TEST(OwnFileNames, ALinkOfTheNeverRuleIsNamedWithItsTarget) {
  TempDir dir;
  const fs::path target = dir.Write("target", "bytes");
  const fs::path name = dir.path() / "00006.MES";
  fs::create_symlink(target, name);
  const std::string words = "00006.MES is a symbolic link to " + target.string();
  EXPECT_EQ(NotOwnFileWords(name.string(), LinkRule::kNever), words);
  const RunError error =
      RaisedBy([&] { OpenOwnFile(name.string(), O_RDWR | O_CLOEXEC, 0, LinkRule::kNever); });
  EXPECT_EQ(error.status, kExitDataErr);
  // Unlike what(), words leaves out the path.
  EXPECT_EQ(error.words,
            "Message base refused: " + words + " (telvo --check reports the whole base)");
}

// Only a link of root's or of the user the run acts as is followed for MESSAGE.CTL.
TEST(OwnFileNames, ATrustedLinkOfAnotherUserIsRefusedUnfollowed) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs root";
  TempDir dir;
  const fs::path target = dir.Write("target", "bytes");
  const fs::path name = dir.path() / "MESSAGE.CTL";
  fs::create_symlink(target, name);
  // lchown changes the owner of the link itself; chown would follow it and give away the target
  // instead.
  ASSERT_EQ(lchown(name.c_str(), 65534, 65534), 0);
  const std::string words = "MESSAGE.CTL is a symbolic link to " + target.string() +
                            " that belongs to uid 65534, neither root nor the user TELVO writes "
                            "as (uid 0)";
  EXPECT_EQ(NotOwnFileWords(name.string(), LinkRule::kTrusted), words);
  const RunError error =
      RaisedBy([&] { OpenOwnFile(name.string(), O_RDWR | O_CLOEXEC, 0, LinkRule::kTrusted); });
  EXPECT_EQ(error.words,
            "Message base refused: " + words + " (telvo --check reports the whole base)");
  // The same foreign link passes under kAny, so ownership counts only for kTrusted.
  EXPECT_EQ(NotOwnFileWords(name.string(), LinkRule::kAny), "");
}

TEST(OwnFileNames, BaseFileNameIsTheLastPart) {
  EXPECT_EQ(BaseFileName("/srv/gt/MAIN/TELVO.JNL"), "TELVO.JNL");
  EXPECT_EQ(BaseFileName("MESSAGE.CTL"), "MESSAGE.CTL");
}

}  // namespace
}  // namespace telvo
