// Acting as the owner of a message base while root does its work.
#include "platform/files/acting_as_owner.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/files/dos_path.h"
#include "platform/process/run_error.h"

namespace telvo {

ActingAsOwner::ActingAsOwner(const std::string& dosPath) {
  if (geteuid() != 0) return;
  startedAsRoot_ = true;
  struct stat owner {};
  std::string path;
  try {
    path = ResolveDosPath(dosPath, owner);
  } catch (const RunError&) {
    return;
  }
  if (owner.st_mode == 0 || owner.st_uid == 0) return;
  ownGroup_ = getegid();
  const int count = getgroups(0, nullptr);
  ownGroups_.resize(static_cast<std::size_t>(count > 0 ? count : 0));
  if (count > 0 && getgroups(count, ownGroups_.data()) != count) ownGroups_.clear();
  acting_ = true;
  // The group first, while still root: only root may change it and the supplementary groups.
  const gid_t group = owner.st_gid;
  if (setegid(group) != 0 || setgroups(1, &group) != 0 || seteuid(owner.st_uid) != 0) {
    const int err = errno;
    End();
    RaiseRunError("Cannot act as the owner of the message base (uid " +
                      std::to_string(owner.st_uid) + ", gid " + std::to_string(group) +
                      "): " + std::strerror(err),
                  path, kExitSoftware);
  }
}

ActingAsOwner::~ActingAsOwner() { End(); }

bool ActingAsOwner::Fits(uid_t fileOwner) const {
  return !startedAsRoot_ || fileOwner == geteuid();
}

void ActingAsOwner::End() {
  if (!acting_) return;
  acting_ = false;
  // Root again first, which cannot fail while the saved user is root; should it fail all the
  // same, the process goes on as the owner, which can do less, never more.
  if (seteuid(0) != 0) return;
  if (setegid(ownGroup_) != 0) return;
  static_cast<void>(setgroups(ownGroups_.size(), ownGroups_.data()));
}

}  // namespace telvo
