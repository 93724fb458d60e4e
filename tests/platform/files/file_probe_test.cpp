// What a DOS path names, on real files in a temporary directory: a file, a directory, a link to
// nothing, nothing, a name on an unmapped drive, and a path longer than DOS's 79 characters.
#include "platform/files/file_probe.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace telvo {
namespace {

TEST(FileProbe, TellsFilesDirectoriesAndNothingApart) {
  test::TempDir dir;
  dir.Write("telvo.msg", "hi");
  std::filesystem::create_directory(dir.path() / "adir");
  std::filesystem::create_symlink(dir.path() / "gone", dir.path() / "dangling");
  const std::string deep(120, 'd');
  dir.Write(deep + "/telvo.msg", "hi");
  struct Case {
    std::string dosPath;
    bool directory;
    bool regularFile;
    bool exists;
  };
  const Case cases[] = {
      {dir.str() + "\\TELVO.MSG", false, true, true},  // any case of a DOS name
      {dir.str() + "\\missing.msg", false, false, false},
      {dir.str() + "\\adir", true, false, true},
      {dir.str() + "\\dangling", false, false, true},
      {"Q:\\NO\\DRIVE.TXT", false, false, false},
      {dir.str() + "\\" + deep + "\\telvo.msg", false, true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DirectoryExists(c.dosPath), c.directory) << c.dosPath;
    EXPECT_EQ(IsRegularFile(c.dosPath), c.regularFile) << c.dosPath;
    EXPECT_EQ(NameExists(c.dosPath), c.exists) << c.dosPath;
  }
}

}  // namespace
}  // namespace telvo
