// Opening a file of the message base only when it is TELVO's own, and the words of a refusal.
#include "platform/files/own_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/dos_path.h"
#include "platform/files/open_unless_stopped.h"
#include "platform/process/run_error.h"

namespace telvo {
namespace {

// A name may change from a file to a link and back between the look and the open a few times at
// most; then it is taken for a loop.
constexpr int kOpenAttempts = 8;

std::string LinkTarget(const std::string& path) {
  std::string target(PATH_MAX, '\0');
  const ssize_t got = readlink(path.c_str(), target.data(), target.size());
  if (got < 0) return "(unreadable)";
  target.resize(static_cast<std::size_t>(got));
  return target;
}

std::string HardLinksWords(const std::string& path, nlink_t links) {
  return BaseFileName(path) + " has " + std::to_string(links) + " hard links";
}

bool TrustedOwner(uid_t owner) { return owner == 0 || owner == geteuid(); }

// The refusal of the symbolic link at path, whose own status is link, under rule; empty when the
// rule follows it.
std::string RefusedLinkWords(const std::string& path, const struct stat& link, LinkRule rule) {
  if (rule == LinkRule::kAny || (rule == LinkRule::kTrusted && TrustedOwner(link.st_uid))) {
    return {};
  }
  std::string words = BaseFileName(path) + " is a symbolic link to " + LinkTarget(path);
  if (rule == LinkRule::kTrusted) {
    words += " that belongs to uid " + std::to_string(link.st_uid) +
             ", neither root nor the user TELVO writes as (uid " + std::to_string(geteuid()) + ")";
  }
  return words;
}

// The name at path is a symbolic link that an open without following it met: refused, unless it
// leads nowhere (to nothing, round a loop), which is reported as such.
[[noreturn]] void RaiseUnfollowedLink(const std::string& path, const struct stat& link,
                                      LinkRule rule) {
  struct stat target {};
  if (stat(path.c_str(), &target) != 0) {
    if (errno == ENOENT) RaiseMissing(path);
    if (errno == ELOOP) RaiseErrno(errno, path, false);
  }
  RaiseRefusedBase(RefusedLinkWords(path, link, rule), path);
}

}  // namespace

std::string BaseFileName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

int OpenOwnFile(const std::string& path, int flags, mode_t mode, LinkRule rule) {
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    bool follow = rule == LinkRule::kAny;
    struct stat named {};
    if (rule == LinkRule::kTrusted && lstat(path.c_str(), &named) == 0 && S_ISLNK(named.st_mode)) {
      const std::string refused = RefusedLinkWords(path, named, rule);
      if (!refused.empty()) RaiseRefusedBase(refused, path);
      follow = true;
    }
    const int fd = OpenUnlessStopped(path, flags | (follow ? 0 : O_NOFOLLOW), mode);
    if (fd >= 0 || errno != ELOOP) return fd;
    // ELOOP: a loop of links followed, or, without following, the last part a link now.
    if (follow) RaiseErrno(ELOOP, path, false);
    struct stat now {};
    if (lstat(path.c_str(), &now) != 0) {
      if (errno == ENOENT) continue;   // gone since: look again
      RaiseErrno(errno, path, false);  // a loop in the directories on the way, or another failure
    }
    if (!S_ISLNK(now.st_mode)) continue;  // a file again since
    if (rule == LinkRule::kNever) RaiseUnfollowedLink(path, now, rule);
    // kTrusted: the name became a link after it was looked at; its owner decides on the next turn.
  }
  RaiseErrno(ELOOP, path, false);
}

void RefuseOtherLinks(const struct stat& open, const std::string& path, bool unnamedTaken) {
  if (open.st_nlink == 1 || (open.st_nlink == 0 && unnamedTaken)) return;
  RaiseRefusedBase(HardLinksWords(path, open.st_nlink), path);
}

std::string NotOwnFileWords(const std::string& path, LinkRule rule) {
  struct stat named {};
  if (lstat(path.c_str(), &named) != 0) {
    if (errno == ENOENT || errno == ENOTDIR || errno == ELOOP) return {};
    RaiseErrno(errno, path, false);
  }
  if (S_ISLNK(named.st_mode)) {
    struct stat target {};
    if (stat(path.c_str(), &target) != 0) {
      if (errno == ENOENT || errno == ELOOP) return {};
      // A link to what cannot be reached is a link all the same.
      if (errno == EACCES) return RefusedLinkWords(path, named, rule);
      RaiseErrno(errno, path, false);
    }
    if (!S_ISREG(target.st_mode)) return {};
    const std::string refused = RefusedLinkWords(path, named, rule);
    if (!refused.empty()) return refused;
    named = target;
  }
  if (!S_ISREG(named.st_mode) || named.st_nlink == 1 || rule == LinkRule::kAny) return {};
  return HardLinksWords(path, named.st_nlink);
}

}  // namespace telvo
