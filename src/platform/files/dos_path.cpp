// DOS paths on Linux: drive letters, backslashes and case-insensitive look-up of each part.
#include "platform/files/dos_path.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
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

// What a directory's status tells of its entries: while the same directory (device, inode) has
// the same change and modification times, it has the same entries. Creating, removing or renaming
// an entry sets both times to the clock's time; a time can be set back (touch -r) only for the
// modification time, and setting it changes the change time.
struct DirectoryStamp {
  dev_t device = 0;
  ino_t inode = 0;
  timespec modified{};
  timespec changed{};
};

bool SameStamp(const DirectoryStamp& a, const DirectoryStamp& b) {
  return a.device == b.device && a.inode == b.inode && a.modified.tv_sec == b.modified.tv_sec &&
         a.modified.tv_nsec == b.modified.tv_nsec && a.changed.tv_sec == b.changed.tv_sec &&
         a.changed.tv_nsec == b.changed.tv_nsec;
}

DirectoryStamp StampOf(const struct stat& info) {
  return {info.st_dev, info.st_ino, info.st_mtim, info.st_ctim};
}

constexpr std::int64_t kNsPerSecond = 1000000000;

std::int64_t Nanoseconds(const timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * kNsPerSecond + time.tv_nsec;
}

// The coarsest step a file system's time stamp can have, judged from its digits: the largest power
// of ten that divides its nanoseconds (a stamp of 1 ns steps ends in any digit), and 2 s for
// whole seconds (FAT keeps modification times to 2 s). Never finer than the real step: a stamp
// counts in its file system's steps.
std::int64_t StampStep(const timespec& time) {
  if (time.tv_nsec == 0) return 2 * kNsPerSecond;
  std::int64_t step = 1;
  while (step < kNsPerSecond && time.tv_nsec % (step * 10) == 0) step *= 10;
  return step;
}

// Beyond a stamp's step, what the kernel's clock and a stamp may differ by (a timer tick).
constexpr std::int64_t kClockSlack = 10 * 1000000;

// The kernel's coarse clock, which it stamps files with. Asked of the kernel itself: a clock a
// test fakes for the program (faketime) is not the one files are stamped with.
std::int64_t FileClockNow() {
  timespec now{};
  if (syscall(SYS_clock_gettime, CLOCK_REALTIME_COARSE, &now) != 0) return 0;
  return Nanoseconds(now);
}

bool Settled(const DirectoryStamp& stamp) {
  const std::int64_t latest = std::max(Nanoseconds(stamp.modified), Nanoseconds(stamp.changed));
  const std::int64_t step = std::max(StampStep(stamp.modified), StampStep(stamp.changed));
  return FileClockNow() >= latest + step + kClockSlack;
}

// What resolution keeps of a directory it listed: the names of its entries, each ended by a NUL
// (which no name holds), in the order the directory gave them.
struct Listing {
  DirectoryStamp stamp;
  std::string names;
};
// A directory whose names take more bytes is listed each time it is asked, never kept: GTMSGS
// holds at most 3,277 message files (message numbers end at 32767, ten to a file).
constexpr std::size_t kKeptNameBytes = 1024 * 1024;
// More directories or answers than these and all that is kept is let go.
constexpr std::size_t kKeptListings = 64;
constexpr std::size_t kKeptAnswers = 1024;

// A resolution that had to look into directories: every directory it looked into (by the path it
// listed), and what it gave.
struct KeptAnswer {
  std::vector<std::string> directories;
  std::string resolved;
  bool found = false;  // every part was found (the resolved path names something)
};

// What is kept for one user and group: what may be listed and searched depends on who asks, and
// a run as root does a message base's work as the base's owner.
struct KeptForUser {
  std::unordered_map<std::string, Listing> listings;
  std::unordered_map<std::string, KeptAnswer> answers;
};

struct Kept {
  std::mutex mutex;
  std::map<std::pair<uid_t, gid_t>, KeptForUser> users;
  long listingsRead = 0;
};

Kept& kept() {
  static Kept instance;
  return instance;
}

// What is kept for the effective user and group asking now. Caller holds kept().mutex.
KeptForUser& KeptForCaller() { return kept().users[{geteuid(), getegid()}]; }

// What a look for one name in one directory found.
struct Look {
  bool listed = false;  // the directory could be listed (else nothing is known of its entries)
  bool kept = false;    // and its listing is kept, for as long as its stamp stays
  bool exact = false;   // an entry has the name as spelled
  std::string match;    // the first entry in byte order that equals it ignoring case; "" if none
};

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

// Takes candidate, an entry of the directory looked into, into look's answer for name.
void Consider(std::string_view candidate, const std::string& name, Look& look) {
  if (!EqualIgnoringCase(candidate, name)) return;
  if (candidate == name) look.exact = true;
  if (look.match.empty() || candidate < look.match) look.match = candidate;
}

// Looks for name in directory ("" for the current one), through its kept listing while the
// directory's stamp shows it unchanged, else by listing it again (kept when its stamp has
// settled). Caller holds kept().mutex.
Look LookFor(const std::string& directory, const std::string& name) {
  Look look;
  const std::string listed = directory.empty() ? "." : directory;
  KeptForUser& store = KeptForCaller();
  struct stat info {};
  if (stat(listed.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    store.listings.erase(listed);
    return look;
  }
  if (auto it = store.listings.find(listed);
      it != store.listings.end() && SameStamp(it->second.stamp, StampOf(info))) {
    look.listed = look.kept = true;
    const std::string_view names = it->second.names;
    for (std::size_t at = 0; at < names.size();) {
      const std::size_t end = names.find('\0', at);
      Consider(names.substr(at, end - at), name, look);
      at = end + 1;
    }
    return look;
  }
  store.listings.erase(listed);
  DIR* dir = opendir(listed.c_str());
  if (dir == nullptr) return look;
  ++kept().listingsRead;
  look.listed = true;
  // The stamp of the directory opened, so that stamp and entries belong to one directory.
  const bool stamped = fstat(dirfd(dir), &info) == 0;
  Listing listing;
  listing.stamp = StampOf(info);
  bool keep = stamped;
  while (dirent* entry = readdir(dir)) {
    const std::string_view candidate(entry->d_name);
    if (candidate == "." || candidate == "..") continue;
    Consider(candidate, name, look);
    if (!keep) continue;
    listing.names.append(candidate).push_back('\0');
    if (listing.names.size() > kKeptNameBytes) {
      keep = false;
      listing.names = {};
    }
  }
  closedir(dir);
  // Kept only when any change from now on gives the directory another stamp: a change within the
  // step of its last stamp could leave the stamp as it is.
  if (keep && Settled(listing.stamp)) {
    if (store.listings.size() >= kKeptListings) store.listings.clear();
    store.listings.emplace(listed, std::move(listing));
    look.kept = true;
  }
  return look;
}

// The first entry of directory (in byte order) that equals name ignoring case; empty if none.
std::string MatchIgnoringCase(const std::string& directory, const std::string& name) {
  std::lock_guard lock(kept().mutex);
  return LookFor(directory, name).match;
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

// The parts of a Linux path, empty ones left out.
std::vector<std::string> PartsOf(const std::string& path) {
  std::vector<std::string> parts;
  for (std::size_t start = 0; start <= path.size();) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    if (slash > start) parts.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  return parts;
}

// resolved, which path resolved to, with the slash that ends path.
std::string WithTrailingSlash(const std::string& path, std::string resolved) {
  if (path.size() > 1 && path.back() == '/' && resolved.back() != '/') resolved += '/';
  return resolved;
}

// The path as the walk of ResolveDosPath gives it when every part is there as spelled.
std::string Spelled(const std::string& path) {
  if (path.empty()) return path;
  std::string spelled = path.front() == '/' ? "/" : "";
  for (const std::string& part : PartsOf(path)) spelled = Join(spelled, part);
  return WithTrailingSlash(path, std::move(spelled));
}

}  // namespace

std::string SpelledDosPath(const std::string& dosPath) { return Spelled(LinuxForm(dosPath)); }

namespace {

// Whether an answer for spelled is kept for any user and group. Caller holds kept().mutex.
bool AnsweredBefore(const std::string& spelled) {
  for (const auto& [user, store] : kept().users) {
    if (store.answers.contains(spelled)) return true;
  }
  return false;
}

// The answer kept for spelled, while every directory it looked into has the stamp its kept
// listing has: the same answer, as the same entries give it. Caller holds kept().mutex.
std::optional<std::string> KeptAnswerFor(const std::string& spelled, struct stat& named) {
  KeptForUser& store = KeptForCaller();
  const auto answer = store.answers.find(spelled);
  if (answer == store.answers.end()) return std::nullopt;
  for (const std::string& directory : answer->second.directories) {
    const auto listing = store.listings.find(directory);
    struct stat info {};
    if (listing == store.listings.end() || stat(directory.c_str(), &info) != 0 ||
        !SameStamp(listing->second.stamp, StampOf(info))) {
      store.answers.erase(answer);
      return std::nullopt;
    }
  }
  if (answer->second.found && stat(answer->second.resolved.c_str(), &named) != 0) named = {};
  return answer->second.resolved;
}

// Resolution of a path whose spelled form is missing (ENOENT): from the deepest directory on the
// way that is there as spelled, each further part looked up in its directory's listing. The same
// walk as from the root, whose parts up to that directory are all there as spelled; nothing when
// the way up holds something else (a file where a directory should be, no permission), for the
// walk from the root to find. Caller holds kept().mutex.
std::optional<std::string> ResolveFromDeepestDirectory(const std::string& path,
                                                       const std::string& spelled,
                                                       struct stat& named) {
  const std::vector<std::string> parts = PartsOf(path);
  const bool absolute = path.front() == '/';
  const auto prefix = [&](std::size_t count) {
    std::string joined = absolute ? "/" : "";
    for (std::size_t i = 0; i < count; ++i) joined = Join(joined, parts[i]);
    return joined;
  };
  // parts[0, deepest) name a directory; the part after it is missing as spelled.
  std::size_t deepest = parts.size();
  while (true) {
    if (deepest == 0) return std::nullopt;  // not even "/" or "."
    --deepest;
    struct stat info {};
    const std::string directory = prefix(deepest);
    if (stat(directory.empty() ? "." : directory.c_str(), &info) == 0) {
      if (!S_ISDIR(info.st_mode)) return std::nullopt;
      break;
    }
    if (errno != ENOENT) return std::nullopt;
  }
  KeptAnswer answer;
  std::string resolved = prefix(deepest);
  bool found = true;
  bool allKept = true;
  for (std::size_t i = deepest; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    std::string candidate = Join(resolved, part);
    if (found && part != "." && part != "..") {
      const Look look = LookFor(resolved, part);
      answer.directories.push_back(resolved.empty() ? "." : resolved);
      allKept = allKept && look.kept;
      // What cannot be listed (no read permission) may still be searched: asked by name.
      const bool exists = look.listed ? look.exact : Exists(candidate);
      if (!exists) {
        if (look.match.empty()) {
          found = false;
        } else {
          candidate = Join(resolved, look.match);
        }
      }
    }
    resolved = std::move(candidate);
  }
  resolved = WithTrailingSlash(path, std::move(resolved));
  if (!found || stat(resolved.c_str(), &named) != 0) named = {};
  if (allKept) {
    KeptForUser& store = KeptForCaller();
    if (store.answers.size() >= kKeptAnswers) store.answers.clear();
    answer.resolved = resolved;
    answer.found = found;
    store.answers[spelled] = std::move(answer);
  }
  return resolved;
}

}  // namespace

std::string ResolveDosPath(const std::string& dosPath, struct stat& named) {
  named = {};
  const std::string path = LinuxForm(dosPath);
  if (path.empty()) return path;  // names nothing

  const std::string spelled = Spelled(path);
  std::unique_lock lock(kept().mutex);
  // A missing name answered before costs a look at the directories that answer rests on. (Who
  // asks is asked of the kernel only for a name answered before.)
  if (AnsweredBefore(spelled)) {
    if (std::optional<std::string> answer = KeptAnswerFor(spelled, named)) return *answer;
  }
  // When every part is there as spelled, one look at the whole path is enough.
  if (stat(spelled.c_str(), &named) == 0) return spelled;
  const int error = errno;
  named = {};
  if (error == ENOENT) {
    if (std::optional<std::string> resolved = ResolveFromDeepestDirectory(path, spelled, named)) {
      return *resolved;
    }
  }
  lock.unlock();
  if (Exists(spelled)) return spelled;  // a link to nothing

  // Walk the parts; once one is missing, the rest are taken as spelled.
  std::string resolved = path.front() == '/' ? "/" : "";
  bool found = true;
  for (const std::string& part : PartsOf(path)) {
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
  resolved = WithTrailingSlash(path, std::move(resolved));
  if (stat(resolved.c_str(), &named) != 0) named = {};
  return resolved;
}

long DosDirectoryListingsRead() {
  std::lock_guard lock(kept().mutex);
  return kept().listingsRead;
}

bool DirectoryListingKept(const struct stat& directory) { return Settled(StampOf(directory)); }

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
