// DOS paths on Linux: drive letters, backslashes and case-insensitive look-up of each part.
#include "platform/files/dos_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <string_view>
#include <vector>

#include "platform/process/environment.h"
#include "platform/process/run_error.h"

namespace telvo {

namespace {

bool Exists(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

bool IsDirectory(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

// The first entry of directory (in byte order) that equals name ignoring case; empty if none.
std::string MatchIgnoringCase(const std::string& directory, const std::string& name) {
  DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return {};
  std::string best;
  while (dirent* entry = readdir(dir)) {
    std::string_view candidate(entry->d_name);
    if (EqualIgnoringCase(candidate, name) && (best.empty() || candidate < best)) {
      best = candidate;
    }
  }
  closedir(dir);
  return best;
}

std::string Join(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  if (directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

}  // namespace

std::string ResolveDosPath(const std::string& dosPath) {
  struct stat found {};
  return ResolveDosPath(dosPath, found);
}

namespace {

// The Linux form of a DOS path: backslashes as slashes, the drive mapped; "" for an empty one.
std::string LinuxForm(const std::string& dosPath) {
  std::string path = dosPath;
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  if (path.size() >= 2 && path[1] == ':' &&
      ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'))) {
    std::string variable = std::string("TELVO_DRIVE_") + static_cast<char>(path[0] & ~0x20);
    std::string root = EnvironmentValue(variable);
    if (root.empty()) {
      RaiseRunError("Path not found", dosPath + " (drive not mapped: set " + variable + ")",
                    kExitNoInput);
    }
    std::string rest = path.substr(2);
    while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
    path = rest.empty() ? root : Join(root, rest);
  }
  return path;
}

// The path as the walk of ResolveDosPath gives it when every part is there as spelled.
std::string Spelled(const std::string& path) {
  if (path.empty()) return path;
  std::string spelled = path.front() == '/' ? "/" : "";
  for (std::size_t start = 0; start <= path.size();) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    if (slash > start) spelled = Join(spelled, path.substr(start, slash - start));
    start = slash + 1;
  }
  if (path.size() > 1 && path.back() == '/' && spelled.back() != '/') spelled += '/';
  return spelled;
}

}  // namespace

std::string SpelledDosPath(const std::string& dosPath) { return Spelled(LinuxForm(dosPath)); }

std::string ResolveDosPath(const std::string& dosPath, struct stat& named) {
  named = {};
  const std::string path = LinuxForm(dosPath);
  if (path.empty()) return path;  // names nothing

  // When every part is there as spelled, one look at the whole path is enough.
  const std::string spelled = Spelled(path);
  if (stat(spelled.c_str(), &named) == 0) return spelled;
  named = {};
  if (Exists(spelled)) return spelled;  // a link to nothing

  // Walk the parts; once one is missing, the rest are taken as spelled.
  std::string resolved = path.front() == '/' ? "/" : "";
  std::size_t start = 0;
  bool found = true;
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    std::string part = path.substr(start, slash - start);
    start = slash + 1;
    if (part.empty()) continue;
    std::string candidate = Join(resolved, part);
    if (found && part != "." && part != ".." && !Exists(candidate)) {
      std::string match = MatchIgnoringCase(resolved, part);
      if (match.empty()) {
        found = false;
      } else {
        candidate = Join(resolved, match);
      }
    }
    resolved = candidate;
  }
  if (path.size() > 1 && path.back() == '/' && resolved.back() != '/') resolved += '/';
  if (stat(resolved.c_str(), &named) != 0) named = {};
  return resolved;
}

std::string ParentDirectory(const std::string& linuxPath) {
  const std::size_t slash = linuxPath.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : linuxPath.substr(0, slash);
}

void RaiseMissing(const std::string& linuxPath) {
  if (!IsDirectory(ParentDirectory(linuxPath)))
    RaiseRunError("Path not found", linuxPath, kExitNoInput);
  struct stat link {};
  if (lstat(linuxPath.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    RaiseRunError("Broken symbolic link", linuxPath, kExitNoInput);
  }
  RaiseRunError("File not found", linuxPath, kExitNoInput);
}

}  // namespace telvo
