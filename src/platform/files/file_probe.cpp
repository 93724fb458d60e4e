// What a DOS path names: a directory, a regular file, or anything at all.
#include "platform/files/file_probe.h"

#include <sys/stat.h>

#include "platform/files/dos_path.h"
#include "platform/process/run_error.h"

namespace telvo {

namespace {

// The Linux path of dosPath; false for one that cannot name a file (an unmapped drive).
bool Resolved(const std::string& dosPath, std::string& path) {
  try {
    path = ResolveDosPath(dosPath);
    return true;
  } catch (const RunError&) {
    return false;
  }
}

}  // namespace

namespace {

// The file type of what the DOS path names (through links); 0 for nothing, or an unmapped drive.
mode_t TypeOf(const std::string& dosPath) {
  struct stat info {};
  try {
    ResolveDosPath(dosPath, info);
  } catch (const RunError&) {
    return 0;
  }
  return info.st_mode & S_IFMT;
}

}  // namespace

bool DirectoryExists(const std::string& dosPath) { return TypeOf(dosPath) == S_IFDIR; }

bool IsRegularFile(const std::string& dosPath) { return TypeOf(dosPath) == S_IFREG; }

bool NameExists(const std::string& dosPath) {
  std::string path;
  if (!Resolved(dosPath, path)) return false;
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

}  // namespace telvo
